/*
 * Drives the sample figure through its walk and idle animations and checks root motion, bone
 * poses, skinning, draw order and the blending of an animation layer. The fixture loads the figure
 * and both animations into the rig scene and instantiates one model. It deletes the model in
 * TearDown before the scene's own teardown. Each test advances the model with Update and reads
 * bones back by name as posed matrices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/RigMesh.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector3.h"
#include "RigTest.h"
#include "SpriteDraws.h"

namespace {

constexpr const char* WALK = "MainCharacter_Male_Animation_Walk_Loop";
constexpr const char* IDLE = "MainCharacter_Male_Animation_Idle";

// The sample disc's figure with its idle and walk.
class RigFigureTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        CopySampleFigure();
        for (const char* file : {FIGURE_FILE, IDLE_FILE, WALK_FILE}) {
            ASSERT_NE(Scene()->Load(file, RigScene::LOADFLAG_DEFAULT, false), nullptr) << file;
        }
        RigModelTemplate* figureTemplate = Scene()->GetModelTemplate(FIGURE_NAME);
        ASSERT_NE(figureTemplate, nullptr);
        figure = figureTemplate->InstantiateModel();
        ASSERT_NE(figure, nullptr);
    }
    void TearDown() override {
        delete figure;
        RigTest::TearDown();
    }

    // Looks the bone up by name and returns its matrix as posed by the last Update.
    Matrix4 Bone(const char* name) const {
        Matrix4 m;
        figure->GetPosedBoneMatrix(figure->GetSkeleton()->FindBone(name, -1), m);
        return m;
    }

    RigModel* figure = nullptr;
};

TEST_F(RigFigureTest, RootMotionMovesTheWalkingFigure) {
    // Runs once at full weight and once at zero, resetting the figure's matrix each pass. After 60
    // updates of 1/60 s, one second of walking, the figure has moved 1.4 along z at weight 1 and
    // not at all at weight 0, and never along x or y.
    for (float weight : {1.0f, 0.0f}) {
        figure->SetMatrix(Matrix4::IDENTITY);
        AnimationTracker* walk = figure->GetAnimationTracker(WALK);
        ASSERT_NE(walk, nullptr);
        walk->SetWeight(weight);
        walk->SetLoopCount(0);
        walk->StartForward();
        figure->EnableVda(true);
        for (int frame = 0; frame < 60; ++frame) {
            figure->Update(1.0f / 60.0f);
        }
        const Matrix4& moved = figure->GetMatrix();
        EXPECT_NEAR(std::fabs(moved.entry[14]), 1.4f * weight, 1e-3f) << "weight " << weight;
        EXPECT_NEAR(moved.entry[12], 0.0f, 1e-4f);
        EXPECT_NEAR(moved.entry[13], 0.0f, 1e-4f);
        // Stopping the walk lets the second pass start it afresh.
        walk->Stop();
    }
}

// The skinned body as the processor read it (its positions through each
// draw's indices) changes from frame to frame, and no opaque mesh is drawn
// after an alpha one.
TEST_F(RigFigureTest, TheWalkPosesBonesAndSkinsTheBody) {
    figure->GetAnimationTracker(WALK)->StartForward();
    std::vector<Matrix4> balls;
    std::vector<std::vector<float>> bodies;
    for (int frame = 0; frame < 2; ++frame) {
        figure->Update(0.1f);
        balls.push_back(Bone("bjLeftBall"));
        // The records are cleared before Render, so the draws and position arrays below come from
        // this frame only.
        const DrawnArray before = ClearGraphicsRecords();
        figure->Render();
        const std::vector<DrawnArray> arrays = DrawnPositionArrays(before);
        const HostGXDraws& draws = HostGXGetDraws();
        ASSERT_EQ(arrays.size(), draws.size());
        ASSERT_FALSE(draws.empty());
        std::vector<float> body;
        bool alphaSeen = false;
        for (size_t d = 0; d < draws.size(); ++d) {
            // Each draw must read one of the figure's meshes; once any alpha mesh is drawn, every
            // later one must be alpha too.
            const int mesh = MeshDrawnFrom(*figure, arrays[d]);
            ASSERT_GE(mesh, 0) << "draw " << d << " reads no mesh of the figure";
            const bool alpha = figure->GetMesh(mesh)->CalcUseAlpha();
            EXPECT_FALSE(alphaSeen && !alpha) << "draw " << d << ": an opaque mesh after an alpha mesh";
            alphaSeen = alphaSeen || alpha;
            // Only mesh 0 counts as the body: its indices pick positions out of the drawn array at
            // index times stride, three floats each.
            for (u32 index : mesh == 0 ? DrawIndices(draws[d]) : std::vector<u32>()) {
                float position[3];
                std::memcpy(position, static_cast<const u8*>(arrays[d].positions) + index * arrays[d].stride,
                            sizeof(position));
                body.insert(body.end(), position, position + 3);
            }
        }
        bodies.push_back(body);
    }
    // Between the two frames both the bone pose and the skinned positions must change.
    EXPECT_NE(balls[0], balls[1]);
    EXPECT_FALSE(bodies[0].empty());
    EXPECT_NE(bodies[0], bodies[1]) << "the skinned body's vertices follow the pose";
}

// The walk turns the limbs and keeps each bone's length: a child stays as far
// from its parent as the skeleton places it.
TEST_F(RigFigureTest, TheWalkKeepsTheBonesLengths) {
    figure->GetAnimationTracker(WALK)->StartForward();
    // 0.3 s into the walk the limbs have turned, yet distances between bone translations still
    // match the lengths listed below.
    figure->Update(0.3f);
    struct Case {
        const char* child;
        const char* parent;
        float length;
    };
    for (Case c : {Case{"bjLeftCalf", "bjLeftThigh", 0.42f}, Case{"bjLeftFoot", "bjLeftCalf", 0.42f},
                   Case{"bjHead", "bjNeck", 0.1f}, Case{"bjRightHand", "bjRightForeArm", 0.26f},
                   Case{"bjLeftArm", "bjLeftShoulder", 0.12f}}) {
        const Vector3 child = Bone(c.child).GetTranslation(), parent = Bone(c.parent).GetTranslation();
        EXPECT_NEAR((child - parent).GetLength(), c.length, 1e-4f) << c.child;
    }
    // The head's height must lie within 0.05 of 1.55.
    EXPECT_NEAR(Bone("bjHead").GetTranslation().y, 1.55f, 0.05f) << "the head stands on the spine";
}

// The walk on a layer of weight 1 over the idle replaces it; at weight 0.5
// the legs lie between the two.
TEST_F(RigFigureTest, AWalkLayerBlendsOverTheIdle) {
    RigModelTemplate* figureTemplate = Scene()->GetModelTemplate(FIGURE_NAME);
    // Two separate instances play only the walk and only the idle, as references for the layered
    // figure.
    RigModel* walker = figureTemplate->InstantiateModel();
    RigModel* idler = figureTemplate->InstantiateModel();
    walker->GetAnimationTracker(WALK)->StartForward();
    idler->GetAnimationTracker(IDLE)->StartForward();

    // The walk goes on layer 1, the new layer with weights 0 and 1, while the idle plays below it.
    AnimationLayer* layer = figure->AddAnimationLayer(0.0f, 1.0f);
    ASSERT_NE(layer, nullptr);
    figure->GetAnimationTracker(IDLE)->StartForward();
    AnimationTracker* walk = figure->GetAnimationTracker(WALK);
    walk->SetLayer(1);
    walk->StartForward();
    for (RigModel* model : {figure, walker, idler}) {
        model->Update(0.3f);
    }
    const int thigh = figure->GetSkeleton()->FindBone("bjLeftThigh", -1);
    Matrix4 layered, walking, idling;
    figure->GetPosedBoneMatrix(thigh, layered);
    walker->GetPosedBoneMatrix(thigh, walking);
    idler->GetPosedBoneMatrix(thigh, idling);
    // At layer weight 1 the first 12 entries of the thigh matrix, those outside the translation,
    // equal the walker's.
    for (int e = 0; e < 12; ++e) {
        EXPECT_NEAR(layered.entry[e], walking.entry[e], 1e-4f) << e;
    }
    // The walk and the idle must differ noticeably in entries 5 and 6, or the blend check below
    // would prove nothing.
    ASSERT_GT(std::fabs(walking.entry[5] - idling.entry[5]) + std::fabs(walking.entry[6] - idling.entry[6]), 0.01f);

    layer->SetLayeringWeights(0.0f, 0.5f);
    for (RigModel* model : {figure, walker, idler}) {
        // Update by zero re-evaluates the poses with the new weights without moving time on; entry
        // 6 of the thigh must then lie strictly between the two references.
        model->Update(0.0f);
    }
    figure->GetPosedBoneMatrix(thigh, layered);
    const float low = std::min(walking.entry[6], idling.entry[6]), high = std::max(walking.entry[6], idling.entry[6]);
    EXPECT_GT(layered.entry[6], low);
    EXPECT_LT(layered.entry[6], high);
    delete walker;
    delete idler;
}

}  // namespace
