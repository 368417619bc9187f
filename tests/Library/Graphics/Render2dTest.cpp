/*
 * Exercises the 2D quad renderer through the graphics manager singleton on the host GX layer. It
 * checks the vertices written into the ring of quad slots, the index list of each recorded draw,
 * and the render states set and put back around drawing. The fixture initialises the manager and
 * empties the draw record before each test, so counts and indices start from the test's own first
 * call. Helpers read a slot's four vertices back from the vertex buffer and read the manager's
 * cached state values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "SpriteDraws.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/Render2d.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"
#include "MathExpect.h"

namespace {

typedef RenderState RS;

class Render2dTest : public HostTest {
protected:
    // Init must succeed before any quad is drawn; clearing the host draw record afterwards keeps
    // anything recorded so far out of each test's counts.
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(Graphics()->Init(nullptr));
        HostGXClearDraws();
    }

    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }
    static Render2d* Quads() { return Render2d::Instance(); }

    // The vertices of a ring slot as the vertex buffer holds them.
    static const Mesh2d::Vertex* Slot(int slot) {
        // Locks the whole buffer for reading to get its base address; each quad takes four
        // consecutive vertices, so slot 2 starts at vertex 8.
        VertexUnit* unit = Quads()->GetVertexUnit();
        unit->Lock(0, 0, -1, LOCKFLAG_READONLY);
        const Mesh2d::Vertex* vertices = static_cast<const Mesh2d::Vertex*>(unit->GetLockedData());
        unit->Unlock();
        return vertices + slot * 4;
    }

    static std::vector<u32> Indices(const HostGXDraw& draw) { return DrawIndices(draw); }

    // Stage -1 reads a state that belongs to no texture stage; per-stage states such as samplers
    // pass the stage number.
    static int Cached(RS::State id, int stage = -1) { return Graphics()->GetRenderState(id, stage).GetInt(); }
};

}  // namespace

TEST_F(Render2dTest, AQuadTakesTheNextRingSlotAndIsDrawnAtOnce) {
    // An IRect is x, y, width, height: (10, 20, 30, 40) spans x 10 to 40 and y 20 to 60, and the
    // last argument is every vertex's z. The colour packs red into the top byte and alpha into the
    // lowest, each channel times 255 truncated, so 0.5 gives 0x7F.
    Quads()->RenderQuad(IRect(10, 20, 30, 40), nullptr, Color(1.0f, 0.5f, 0.0f, 1.0f), nullptr, 0.5f);
    const Mesh2d::Vertex* quad = Slot(0);
    EXPECT_TRUE(VectorNear(quad[0].position, Vector3(10.0f, 20.0f, 0.5f), 1e-5f));
    EXPECT_TRUE(VectorNear(quad[1].position, Vector3(40.0f, 20.0f, 0.5f), 1e-5f));
    EXPECT_TRUE(VectorNear(quad[2].position, Vector3(40.0f, 60.0f, 0.5f), 1e-5f));
    EXPECT_TRUE(VectorNear(quad[3].position, Vector3(10.0f, 60.0f, 0.5f), 1e-5f));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].color, 0xFF7F00FFu) << i;
    }
    // With no coordinates given the quad maps the whole texture, from (0, 0) at the first corner
    // to (1, 1) at the third.
    EXPECT_TRUE(FloatsNear(quad[0].uvs.tuple, (Vector2(0.0f, 0.0f)).tuple, 2, 1e-6f));
    EXPECT_TRUE(FloatsNear(quad[2].uvs.tuple, (Vector2(1.0f, 1.0f)).tuple, 2, 1e-6f));
    EXPECT_TRUE(FloatsNear(quad[3].uvs.tuple, (Vector2(0.0f, 1.0f)).tuple, 2, 1e-6f));
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    // Two triangles share the diagonal from vertex 1 to vertex 3; the draw is issued inside
    // RenderQuad and the slot counter moves on to 1.
    EXPECT_EQ(Indices(HostGXGetDraws()[0]), (std::vector<u32>{0, 1, 3, 1, 2, 3}));
    EXPECT_EQ(Quads()->GetCurrentQuad(), 1);

    Quads()->RenderQuad(IRect(0, 0, 1, 1), nullptr, Color::WHITE, nullptr, 0.0f);
    // The second quad's indices are the same pattern offset by four, the base of slot 1.
    EXPECT_EQ(Indices(HostGXGetDraws()[1]), (std::vector<u32>{4, 5, 7, 5, 6, 7}));
    EXPECT_TRUE(VectorNear(Slot(0)[0].position, Vector3(10.0f, 20.0f, 0.5f), 1e-5f));  // the first slot is untouched
}

TEST_F(Render2dTest, TheSixtyFifthQuadReusesTheFirstSlot) {
    // After QUAD_COUNT quads the counter has come round to 0; the last of them used slot 63, whose
    // first vertex is 63 * 4 = 252.
    for (int i = 0; i < Render2d::QUAD_COUNT; ++i) {
        Quads()->RenderQuad(IRect(i, 0, 1, 1), nullptr, Color::WHITE, nullptr, 0.0f);
    }
    EXPECT_EQ(Quads()->GetCurrentQuad(), 0);
    EXPECT_EQ(Indices(HostGXGetDraws().back()).front(), 63u * 4u);
    Quads()->RenderQuad(IRect(500, 0, 1, 1), nullptr, Color::WHITE, nullptr, 0.0f);
    EXPECT_EQ(Indices(HostGXGetDraws().back()).front(), 0u);
    // Only slot 0 was rewritten: slot 1 still holds the quad drawn with x = 1 in the loop.
    EXPECT_FLOAT_EQ(Slot(0)[0].position.x, 500.0f);
    EXPECT_FLOAT_EQ(Slot(1)[0].position.x, 1.0f);
}

TEST_F(Render2dTest, FourColoursAndCoordinatesGoInVertexOrder) {
    Color colors[4] = {Color::RED, Color::GREEN, Color::BLUE, Color::WHITE};
    Vector2 uvs[4] = {Vector2(0.1f, 0.2f), Vector2(0.3f, 0.2f), Vector2(0.3f, 0.4f), Vector2(0.1f, 0.4f)};
    // Given arrays, colour i and coordinate i go to vertex i, in the same corner order as the
    // positions.
    Quads()->RenderQuad(IRect(0, 0, 8, 8), nullptr, colors, uvs, 0.0f);
    const Mesh2d::Vertex* quad = Slot(0);
    EXPECT_EQ(quad[0].color, 0xFF0000FFu);
    EXPECT_EQ(quad[1].color, 0x00FF00FFu);
    EXPECT_EQ(quad[2].color, 0x0000FFFFu);
    EXPECT_EQ(quad[3].color, 0xFFFFFFFFu);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(FloatsNear(quad[i].uvs.tuple, (uvs[i]).tuple, 2, 1e-6f));
    }
}

TEST_F(Render2dTest, BeginSetsUpPixelsAndEndPutsEverythingBack) {
    // Blending is switched off first, so the check below shows that Begin does not turn it on.
    Graphics()->ApplyState(RenderState(RS::ALPHA_BLENDING, 0, -1), false);
    const int depth = Graphics()->GetStackDepth(MATRIXSTACK_VIEW);
    Quads()->Begin();
    EXPECT_TRUE(Quads()->IsInBegin());
    // Begin pushes one view matrix that maps the 640 by 456 pixel area onto -1 to 1 with y
    // flipped. It also turns off culling, depth test and depth writes, and sets clamped, linear
    // sampling on stage 0.
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_VIEW), depth + 1);
    // Pixel (0, 0) is the top-left corner, (640, 456) the bottom-right.
    const Vector3 topLeft = Graphics()->Transform(Vector3(0.0f, 0.0f, 0.0f), MATRIXSTACK_VIEW);
    const Vector3 bottomRight = Graphics()->Transform(Vector3(640.0f, 456.0f, 0.0f), MATRIXSTACK_VIEW);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5f);
    EXPECT_EQ(Cached(RS::CULLING), RS::CULLING_NONE);
    EXPECT_EQ(Cached(RS::ZWRITE), 0);
    EXPECT_EQ(Cached(RS::ZBUFFERING), 0);
    EXPECT_EQ(Cached(RS::SAMPLER_ADDRESSU, 0), RS::ADDRESS_CLAMP);
    EXPECT_EQ(Cached(RS::SAMPLER_MINFILTER, 0), RS::FILTER_LINEAR);
    EXPECT_EQ(Cached(RS::ALPHA_BLENDING), 0);  // blending is the caller's
    Quads()->End();
    EXPECT_FALSE(Quads()->IsInBegin());
    // End pops that matrix and sets back-face culling, depth writes, wrapping and point filtering
    // again.
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_VIEW), depth);
    EXPECT_EQ(Cached(RS::CULLING), RS::CULLING_BACK);
    EXPECT_EQ(Cached(RS::ZWRITE), 1);
    EXPECT_EQ(Cached(RS::SAMPLER_ADDRESSU, 0), RS::ADDRESS_WRAP);
    EXPECT_EQ(Cached(RS::SAMPLER_MINFILTER, 0), RS::FILTER_POINT);
}

TEST_F(Render2dTest, AQuadOutsideBeginBracketsItself) {
    const int depth = Graphics()->GetStackDepth(MATRIXSTACK_PROJECTION);
    // Outside Begin, RenderQuad does its own Begin and End: no matrix is left pushed and depth
    // writes are back on.
    Quads()->RenderQuad(IRect(0, 0, 4, 4), nullptr, Color::WHITE, nullptr, 0.0f);
    EXPECT_FALSE(Quads()->IsInBegin());
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_PROJECTION), depth);
    EXPECT_EQ(Cached(RS::ZWRITE), 1);
}

TEST_F(Render2dTest, ColorRegionSelectsTheVertexColourAndRestoresTheCombiner) {
    // A full-screen quad in pure blue: slot 0's third corner is the bottom-right pixel (640, 456).
    Graphics()->ColorRegion(IRect(0, 0, 640, 456), Color(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    EXPECT_EQ(Slot(0)[2].color, 0x0000FFFFu);
    EXPECT_TRUE(VectorNear(Slot(0)[2].position, Vector3(640.0f, 456.0f, 0.0f), 1e-5f));
    // The draw took the colour alone; the cache is back to colour times texture.
    const HostGXTevStage& stage = HostGXGetState().tevStages[0];
    // The first colour input is the rasterised vertex colour and the next two are zero, so the
    // texture does not enter through them. Afterwards the cached combiner states read modulate
    // again and stage 0 has no texture bound.
    EXPECT_EQ(stage.colorIn[0], static_cast<u32>(GX_CC_RASC));
    EXPECT_EQ(stage.colorIn[1], static_cast<u32>(GX_CC_ZERO));
    EXPECT_EQ(stage.colorIn[2], static_cast<u32>(GX_CC_ZERO));
    EXPECT_EQ(Cached(RS::COMBINER_COLOROP, 0), RS::COMBINEROP_MODULATE);
    EXPECT_EQ(Cached(RS::COMBINER_ALPHAOP, 0), RS::COMBINEROP_MODULATE);
    EXPECT_EQ(Graphics()->GetRenderState(RS::TEXTURE, 0).GetTexture(), nullptr);
}

TEST_F(Render2dTest, TheGraphicsManagersExitReleasesTheBuffers) {
    Quads()->RenderQuad(IRect(0, 0, 4, 4), nullptr, Color::WHITE, nullptr, 0.0f);
    ASSERT_NE(Quads()->GetVertexUnit(), nullptr);
    // Exit frees the quad vertex buffer and rewinds the ring, so a later Init starts again at slot
    // 0.
    Graphics()->Exit();
    EXPECT_EQ(Quads()->GetVertexUnit(), nullptr);
    EXPECT_EQ(Quads()->GetCurrentQuad(), 0);
}
