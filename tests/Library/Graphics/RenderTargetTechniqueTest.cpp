/*
 * Checks that a render target technique builds its own target and a sprite showing it. BeginCreate
 * switches the graphics manager to that target and to the technique's matrices, and EndCreate
 * switches back.
 */
#include <gtest/gtest.h>

#include "HostTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/RenderTargetTechnique.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Graphics/Texture.h"
#include "Library/Math/MathUtil.h"
#include "MathExpect.h"

namespace {

class RenderTargetTechniqueTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(Graphics()->Init(nullptr));
    }
    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }
};

}  // namespace

TEST_F(RenderTargetTechniqueTest, OwnsATargetShownByItsSprite) {
    RenderTargetTechnique* technique = new RenderTargetTechnique(64, 32);
    RenderTarget* target = technique->GetRenderTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(), 64);
    EXPECT_EQ(target->GetHeight(), 32);
    ASSERT_NE(target->GetTexture(), nullptr);
    EXPECT_EQ(target->GetTexture()->GetWidth(), 64);
    EXPECT_EQ(technique->GetSprite()->GetTexture(), target->GetTexture());
    Matrix4 expected;
    // The default projection must equal a perspective built from these same arguments, and the
    // view starts as identity.
    expected.BuildPerspective(Math::PI * 0.25f, 1.0f, 1.0f, 100.0f, true);
    EXPECT_TRUE(MatrixNear(technique->GetProjectionMatrix(), expected, 1e-6f));
    EXPECT_TRUE(MatrixNear(technique->GetViewMatrix(), Matrix4::IDENTITY, 0.0f));
    delete technique;
}

TEST_F(RenderTargetTechniqueTest, BracketsDrawingWithItsTargetAndMatrices) {
    RenderTargetTechnique technique(64, 64);
    Matrix4 view = Matrix4::IDENTITY;
    view.SetTranslation(1, 2, 3);
    technique.SetViewMatrix(view);
    RenderTarget* backBuffer = Graphics()->GetRenderTarget();
    const Matrix4 viewBefore = Graphics()->GetMatrix(MATRIXSTACK_VIEW);
    const Matrix4 projectionBefore = Graphics()->GetMatrix(MATRIXSTACK_PROJECTION);

    // BeginCreate binds the technique's target, loads its view and projection, and sets a viewport
    // as wide as the target. EndCreate must follow to restore the previous target and both
    // matrices.
    technique.BeginCreate();
    EXPECT_EQ(Graphics()->GetRenderTarget(), technique.GetRenderTarget());
    EXPECT_TRUE(MatrixNear(Graphics()->GetMatrix(MATRIXSTACK_VIEW), view, 0.0f));
    EXPECT_TRUE(MatrixNear(Graphics()->GetMatrix(MATRIXSTACK_PROJECTION), technique.GetProjectionMatrix(), 0.0f));
    EXPECT_EQ(Graphics()->GetViewPort().width, 64);

    technique.EndCreate();
    EXPECT_EQ(Graphics()->GetRenderTarget(), backBuffer);
    EXPECT_TRUE(MatrixNear(Graphics()->GetMatrix(MATRIXSTACK_VIEW), viewBefore, 0.0f));
    EXPECT_TRUE(MatrixNear(Graphics()->GetMatrix(MATRIXSTACK_PROJECTION), projectionBefore, 0.0f));
}
