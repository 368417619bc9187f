/*
 * Checks how the SpriteManager singleton gathers 2D meshes into shared vertex and index buffers
 * and merges neighbouring meshes of one material into batches. It sends these as draws to the host
 * GX emulation, whose recorded draws, call log and matrix state the checks read. Start initialises
 * GraphicsManager, then SpriteManager, and clears recorded draws, so each test sees only its own.
 * Quad submits a unit square at x, Indices and BufferVertex read back a draw's indices and a
 * buffer vertex, and ToView applies the recorded position matrix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "HostTest.h"
#include "SpriteDraws.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

namespace {

typedef RenderState RS;

class SpriteManagerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // SetUp is split from Start so AspectTest can change the host configuration between
        // HostTest::SetUp and the Init calls.
        Start();
    }

    void Start() {
        ASSERT_TRUE(Graphics()->Init(nullptr));
        ASSERT_TRUE(Sprites()->Init());
        HostGXClearDraws();
        Reports();
    }

    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }
    static SpriteManager* Sprites() { return SpriteManager::Instance(); }

    // A quad of the given size at x, drawn with the material.
    static void Quad(Material* material, float x) {
        // Triangles 0, 1, 3 and 1, 2, 3 share the 1 to 3 diagonal, and the corners run around the
        // unit square from (x, 0) to (x + 1, 1).
        Mesh2d quad(4, 6);
        const unsigned short order[6] = {0, 1, 3, 1, 2, 3};
        for (int i = 0; i < 6; ++i) {
            quad.SetVertexIndex(i, order[i]);
        }
        quad.vertices[0].position = Vector3(x, 0.0f, 0.0f);
        quad.vertices[1].position = Vector3(x + 1.0f, 0.0f, 0.0f);
        quad.vertices[2].position = Vector3(x + 1.0f, 1.0f, 0.0f);
        quad.vertices[3].position = Vector3(x, 1.0f, 0.0f);
        Sprites()->Render(&quad, material);
    }

    static std::vector<u32> Indices(const HostGXDraw& draw) { return DrawIndices(draw); }
    static Mesh2d::Vertex BufferVertex(int index) { return SpriteBufferVertex(index); }

    // The position matrix the draws used, applied to a virtual-screen point.
    static Vector2 ToView(float x, float y) {
        // The top two rows of the first recorded position matrix act as a 2D affine map, x' = m00
        // x + m01 y + m03 and y' = m10 x + m11 y + m13, with z taken as 0.
        const HostGXState& gx = HostGXGetState();
        const float (&m)[3][4] = gx.posMatrices[0];
        return Vector2(m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3]);
    }

    // Two separate materials: switching between them starts a new batch, and batches are checked
    // against their addresses.
    Material a;
    Material b;
};

}  // namespace

TEST_F(SpriteManagerTest, NestedPairsDrawOnlyAtTheOutermostEnd) {
    // A manager that has not been through Init reports STATE_INVALID, while the fixture's
    // singleton is idle.
    SpriteManager fresh;
    EXPECT_EQ(fresh.GetState(), SpriteManager::STATE_INVALID);
    EXPECT_EQ(Sprites()->GetState(), SpriteManager::STATE_IDLE);
    Sprites()->BeginRender();
    EXPECT_EQ(Sprites()->GetState(), SpriteManager::STATE_RENDER);
    Quad(&a, 0.0f);
    Sprites()->BeginRender();
    Quad(&b, 10.0f);
    Sprites()->EndRender();
    // The inner EndRender only closes the nested pair: nothing is drawn and the state stays
    // STATE_RENDER until the outer one.
    EXPECT_TRUE(HostGXGetDraws().empty());
    EXPECT_EQ(Sprites()->GetState(), SpriteManager::STATE_RENDER);
    Sprites()->EndRender();
    EXPECT_EQ(Sprites()->GetState(), SpriteManager::STATE_IDLE);
    ASSERT_EQ(HostGXGetDraws().size(), 2u);
    // Submission order: the outer quad first.
    EXPECT_FLOAT_EQ(BufferVertex(Indices(HostGXGetDraws()[0]).front()).position.x, 0.0f);
    EXPECT_FLOAT_EQ(BufferVertex(Indices(HostGXGetDraws()[1]).front()).position.x, 10.0f);
    // Exit takes the singleton back to STATE_INVALID, the state of a fresh manager.
    Sprites()->Exit();
    EXPECT_EQ(Sprites()->GetState(), SpriteManager::STATE_INVALID);
}

TEST_F(SpriteManagerTest, EqualMaterialsInARowMakeOneBatch) {
    Sprites()->BeginRender();
    Quad(&a, 0.0f);
    Quad(&a, 1.0f);
    Quad(&b, 2.0f);
    Sprites()->EndRender();
    EXPECT_EQ(Sprites()->GetBatchesToRender(), 2);
    Mesh* mesh = Sprites()->GetRenderMesh();
    const Mesh::BatchBag* first = mesh->GetBatchBag(0);
    const Mesh::BatchBag* second = mesh->GetBatchBag(1);
    EXPECT_EQ(first->startIndex, 0);
    // primitiveCount counts triangles, 2 per quad, so a's two quads give 4; b's batch starts at
    // index 12, after their 6 indices each.
    EXPECT_EQ(first->primitiveCount, 4);
    EXPECT_EQ(first->material, &a);
    // The batch does not own the caller's material, so it is not marked for deletion.
    EXPECT_FALSE(first->doDeleteMaterial);
    EXPECT_EQ(second->startIndex, 12);
    EXPECT_EQ(second->primitiveCount, 2);
    EXPECT_EQ(second->material, &b);
    // The second batch's indices count from its own first vertex.
    AttributeStream* indices = mesh->GetIndexStream();
    indices->Lock(0, -1, LOCKFLAG_READONLY);
    const unsigned short* stored = static_cast<const unsigned short*>(indices->GetLockedData());
    EXPECT_EQ(std::vector<unsigned short>(stored + 6, stored + 18),
              (std::vector<unsigned short>{4, 5, 7, 5, 6, 7, 0, 1, 3, 1, 2, 3}));
    indices->Unlock();
    ASSERT_EQ(HostGXGetDraws().size(), 2u);
    // vertexCount counts the indices a draw sends: 12 for a's two quads.
    EXPECT_EQ(HostGXGetDraws()[0].vertexCount, 12);
    // The draw rebases b's indices onto the buffer: its quad begins at vertex 8, after a's two
    // quads of 4 vertices, so 0, 1, 3 become 8, 9, 11.
    EXPECT_EQ(Indices(HostGXGetDraws()[1]), (std::vector<u32>{8, 9, 11, 9, 10, 11}));
}

TEST_F(SpriteManagerTest, AFrameWithoutQuadsDrawsNothingAndLaterFramesReuseTheBatches) {
    Sprites()->BeginRender();
    Sprites()->EndRender();
    EXPECT_EQ(Sprites()->GetBatchesToRender(), 0);
    EXPECT_TRUE(HostGXGetDraws().empty());

    Sprites()->BeginRender();
    Quad(&a, 0.0f);
    Quad(&b, 1.0f);
    // a after b opens a third batch, because only neighbouring quads of one material merge.
    Quad(&a, 2.0f);
    Sprites()->EndRender();
    EXPECT_EQ(Sprites()->GetBatchesToRender(), 3);
    HostGXClearDraws();
    Sprites()->BeginRender();
    Quad(&b, 5.0f);
    Sprites()->EndRender();
    EXPECT_EQ(Sprites()->GetRenderMesh()->GetBatchCount(), 3);  // kept for busier frames
    EXPECT_EQ(Sprites()->GetBatchesToRender(), 1);
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    // Each frame fills the buffer from its start again, so the lone quad's indices begin at 0 and
    // batch 0 now holds b.
    EXPECT_EQ(Indices(HostGXGetDraws()[0]).front(), 0u);
    EXPECT_EQ(Sprites()->GetRenderMesh()->GetBatchMaterial(0), &b);
}

TEST_F(SpriteManagerTest, TheBatchIsDrawnWithItsStatesWhichAreRestoredAfterwards) {
    Texture* texture = TextureManager::Instance()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    ImageSprite sprite(texture);
    HostGXClearLog();
    // Blending is switched off before the frame so the log can show the batch turning it on and
    // the readback can show it off again.
    Graphics()->ApplyState(RenderState(RS::ALPHA_BLENDING, 0, -1), false);
    // The view stack depth is kept to check that the frame undoes its matrix changes.
    const int depth = Graphics()->GetStackDepth(MATRIXSTACK_VIEW);
    Sprites()->BeginRender();
    sprite.Render();
    Sprites()->EndRender();
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    // What the processor was told last before the batch's display list.
    const HostGXLog& log = HostGXGetLog();
    // Returns the last record of the given call before the first display-list call, or nullptr if
    // that call did not come first or the log has no display list.
    auto lastBeforeDraw = [&log](HostGXCall call) -> const HostGXRecord* {
        const HostGXRecord* found = nullptr;
        for (const HostGXRecord& record : log) {
            if (record.call == HOST_GX_GXCallDisplayList) {
                return found;
            }
            if (record.call == call) {
                found = &record;
            }
        }
        return nullptr;
    };
    ASSERT_NE(lastBeforeDraw(HOST_GX_GXSetCullMode), nullptr);
    // The first argument of each call: no culling, blending on, and false as the Z mode's first
    // argument.
    EXPECT_EQ(lastBeforeDraw(HOST_GX_GXSetCullMode)->Int(0), GX_CULL_NONE);
    ASSERT_NE(lastBeforeDraw(HOST_GX_GXSetBlendMode), nullptr);
    EXPECT_EQ(lastBeforeDraw(HOST_GX_GXSetBlendMode)->Int(0), GX_BM_BLEND);
    ASSERT_NE(lastBeforeDraw(HOST_GX_GXSetZMode), nullptr);
    EXPECT_EQ(lastBeforeDraw(HOST_GX_GXSetZMode)->Int(0), GX_FALSE);
    // After EndRender alpha blending reads back the 0 set before the frame and culling reads
    // back-face, while sampler 0 still holds the sprite's texture with point filtering.
    EXPECT_EQ(Graphics()->GetRenderState(RS::ALPHA_BLENDING, -1).GetInt(), 0);
    EXPECT_EQ(Graphics()->GetRenderState(RS::CULLING, -1).GetInt(), RS::CULLING_BACK);
    EXPECT_EQ(Graphics()->GetRenderState(RS::SAMPLER_MINFILTER, 0).GetInt(), RS::FILTER_POINT);
    EXPECT_EQ(Graphics()->GetRenderState(RS::TEXTURE, 0).GetTexture(), texture);
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_VIEW), depth);
    texture->Release();
}

namespace {

class AspectTest : public SpriteManagerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // HostTest::SetUp is called directly, not SpriteManagerTest::SetUp, so Start runs once,
        // after the wide-screen choice is made.
        HostTest::SetUp();
        HostGetConfig().wideScreen = GetParam();
        Start();
    }
};

}  // namespace

TEST_P(AspectTest, ThePointerAndTheViewMeetOnTheVirtualScreen) {
    const bool wide = GetParam();
    Vector2 centre(320.0f, 228.0f);
    // The pointer space is 640 by 456 and the virtual screen 800 by 600, so the centre (320, 228)
    // maps to (400, 300).
    Sprites()->TransformPointerToVirtualScreenCoordinates(centre);
    EXPECT_NEAR(centre.x, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 300.0f, 1e-3f);
    Vector2 left(0.0f, 0.0f);
    Vector2 right(640.0f, 456.0f);
    Sprites()->TransformPointerToVirtualScreenCoordinates(left);
    Sprites()->TransformPointerToVirtualScreenCoordinates(right);
    // In wide mode the pointer's full width spans 933.333 + 133.333 = 1066.67 virtual units, a
    // third more than 800, spread equally past both edges; y is the same in both modes.
    EXPECT_NEAR(left.x, wide ? -133.333f : 0.0f, 1e-2f);
    EXPECT_NEAR(right.x, wide ? 933.333f : 800.0f, 1e-2f);
    EXPECT_NEAR(left.y, 0.0f, 1e-3f);
    EXPECT_NEAR(right.y, 600.0f, 1e-3f);

    // The frame's view takes those virtual positions back to the frame's edges.
    Sprites()->BeginRender();
    // A box is drawn so the frame makes a draw, and the position matrix that ToView reads is this
    // frame's view.
    Sprites()->RenderBox(FRect(0.0f, 0.0f, 800.0f, 600.0f), Color::BLACK);
    Sprites()->EndRender();
    // The view centres the screen on the origin with y up: the pointer's edges go to -320 and 320
    // in either mode, virtual y 0 to 228 and 600 to -228.
    EXPECT_NEAR(ToView(left.x, left.y).x, -320.0f, 1e-2f);
    EXPECT_NEAR(ToView(right.x, right.y).x, 320.0f, 1e-2f);
    EXPECT_NEAR(ToView(0.0f, 0.0f).x, wide ? -240.0f : -320.0f, 1e-2f);  // the middle three quarters
    EXPECT_NEAR(ToView(0.0f, 0.0f).y, 228.0f, 1e-3f);
    EXPECT_NEAR(ToView(800.0f, 600.0f).y, -228.0f, 1e-3f);
    EXPECT_EQ(HostGXGetState().projectionType, static_cast<u32>(GX_ORTHOGRAPHIC));
}

// The name generator gives each instance the suffix Wide or Standard instead of an index.
INSTANTIATE_TEST_SUITE_P(Aspects, AspectTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Standard"; });

TEST_F(SpriteManagerTest, ScreenAndWorldTransforms) {
    EXPECT_FLOAT_EQ(Sprites()->TransformToScreenX(0.0f), -320.0f);
    EXPECT_FLOAT_EQ(Sprites()->TransformToScreenX(800.0f), 320.0f);
    EXPECT_FLOAT_EQ(Sprites()->TransformToScreenY(0.0f), 228.0f);
    EXPECT_FLOAT_EQ(Sprites()->TransformToScreenY(600.0f), -228.0f);
    Graphics()->SetMatrix(Matrix4::IDENTITY, MATRIXSTACK_VIEW);
    Graphics()->SetMatrix(Matrix4::IDENTITY, MATRIXSTACK_PROJECTION);
    Vector2 out;
    // With identity view and projection, x and y from -1 to 1 map to 0 to 640 and to 456 down to
    // 0, so (0, 0) lands at the centre and (1, 1) at the top-right corner.
    Sprites()->TransformWorldToScreenCoordinates(Vector3(0.0f, 0.0f, 0.5f), out);
    EXPECT_EQ(out, Vector2(320.0f, 228.0f));
    Sprites()->TransformWorldToScreenCoordinates(Vector3(1.0f, 1.0f, 0.5f), out);
    EXPECT_EQ(out, Vector2(640.0f, 0.0f));
    // The scale follows the virtual size: with 400 wide, x 400 gives 400 * 640 / 400 - 320 = 320.
    Sprites()->SetVirtualScreenSize(400, 300);
    EXPECT_FLOAT_EQ(Sprites()->TransformToScreenX(400.0f), 320.0f);
}

TEST_F(SpriteManagerTest, BoxesAndLinesAreQuadsOfOneColour) {
    Sprites()->BeginRender();
    // A line of width 2 becomes a quad with corners 1 unit to either side; a box takes x, y, width
    // and height, so FRect(5, 6, 10, 20) spans 5 to 15 and 6 to 26.
    Sprites()->RenderLine(Vector2(0.0f, 0.0f), Vector2(10.0f, 0.0f), Color::RED, 2.0f);
    Sprites()->RenderBox(FRect(5.0f, 6.0f, 10.0f, 20.0f), Color::GREEN);
    Sprites()->RenderLine(Vector2(3.0f, 3.0f), Vector2(3.0f, 3.0f), Color::RED, 2.0f);  // no length
    Sprites()->EndRender();
    const Vector2 line[4] = {Vector2(0, 1), Vector2(0, -1), Vector2(10, -1), Vector2(10, 1)};
    const Vector2 box[4] = {Vector2(5, 6), Vector2(15, 6), Vector2(15, 26), Vector2(5, 26)};
    for (int i = 0; i < 4; ++i) {
        const Mesh2d::Vertex lineVertex = BufferVertex(i);
        EXPECT_NEAR(lineVertex.position.x, line[i].x, 1e-6f) << i;
        EXPECT_NEAR(lineVertex.position.y, line[i].y, 1e-6f) << i;
        // Colours pack as 0xRRGGBBAA, so opaque red is 0xFF0000FF.
        EXPECT_EQ(lineVertex.color, 0xFF0000FFu);
        EXPECT_EQ(BufferVertex(4 + i).position, Vector3(box[i].x, box[i].y, 0.0f)) << i;
        EXPECT_EQ(BufferVertex(4 + i).color, 0x00FF00FFu);
        // The zero-length line still adds a quad, all four corners on its point.
        EXPECT_EQ(BufferVertex(8 + i).position, Vector3(3.0f, 3.0f, 0.0f)) << i;
    }
    // One material for all of them: one batch.
    EXPECT_EQ(Sprites()->GetBatchesToRender(), 1);
}

TEST_F(SpriteManagerTest, AFullFrameIsDrawnInPassesInSubmissionOrder) {
    // 2,500 quads fill the 10,000 vertices; the next one starts a second pass.
    Sprites()->BeginRender();
    for (int i = 0; i < 2501; ++i) {
        // Materials switch every 50 quads, so each batch holds 50 quads and the 2,500 quads of the
        // first pass make 50 draws.
        Quad(i % 100 < 50 ? &a : &b, static_cast<float>(i));
    }
    EXPECT_EQ(HostGXGetDraws().size(), 50u);  // the first pass went out as it filled
    Sprites()->EndRender();
    const HostGXDraws& draws = HostGXGetDraws();
    ASSERT_EQ(draws.size(), 51u);
    size_t vertices = 0;
    float expectedX = 0.0f;
    for (size_t d = 0; d < draws.size(); ++d) {
        vertices += draws[d].vertexCount;
        // Each draw's first quad is the next in submission order.
        if (d < 50) {
            // Each quad takes 4 vertices, so a draw's first index over 4 is its first quad's
            // number, which is also its x; the last draw is left out because it starts the buffer
            // again.
            EXPECT_FLOAT_EQ(static_cast<float>(Indices(draws[d]).front()) / 4.0f, expectedX) << d;
        }
        expectedX += static_cast<float>(draws[d].vertexCount / 6);
    }
    EXPECT_EQ(vertices, 2501u * 6u);
    // The last quad begins the buffer again.
    EXPECT_EQ(Indices(draws.back()).front(), 0u);
    // Quad 2,500 is the first vertex of the new pass; 2500 % 100 is below 50, so it uses a and
    // forms that pass's only batch.
    EXPECT_FLOAT_EQ(BufferVertex(0).position.x, 2500.0f);
    EXPECT_EQ(Sprites()->GetBatchesToRender(), 1);
}

TEST_F(SpriteManagerTest, TheIndexBufferCanFillFirst) {
    // Text-like meshes: 40 glyph quads each, 160 vertices and 240 indices; 62 fit the 15,000 indices.
    Mesh2d text(160, 240);
    for (int glyph = 0; glyph < 40; ++glyph) {
        const int order[6] = {0, 1, 3, 1, 2, 3};
        for (int i = 0; i < 6; ++i) {
            text.SetVertexIndex(glyph * 6 + i, glyph * 4 + order[i]);
        }
    }
    Sprites()->BeginRender();
    // 62 meshes take 14,880 indices and 9,920 vertices; the 63rd goes out in a second pass as a
    // draw of its own.
    for (int i = 0; i < 63; ++i) {
        Sprites()->Render(&text, &a);
    }
    Sprites()->EndRender();
    ASSERT_EQ(HostGXGetDraws().size(), 2u);
    EXPECT_EQ(HostGXGetDraws()[0].vertexCount, 62 * 240);
    EXPECT_EQ(HostGXGetDraws()[1].vertexCount, 240);
}

TEST_F(SpriteManagerTest, AMeshLargerThanTheBuffersIsRefused) {
    // 10,001 vertices exceed the 10,000-vertex buffer, so Render warns and drops the mesh, and the
    // quad before it is drawn alone with 6 indices.
    Mesh2d huge(10001, 6);
    Sprites()->BeginRender();
    Quad(&a, 0.0f);
    Sprites()->Render(&huge, &a);
    Sprites()->EndRender();
    EXPECT_NE(Reports().find("***WARNING: SpriteManager::Render: a mesh of 10001 vertices"), std::string::npos);
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    EXPECT_EQ(HostGXGetDraws()[0].vertexCount, 6);
}

TEST_F(SpriteManagerTest, CallsOutsideAPairAreRefused) {
    // Render before any BeginRender is refused with an error, and so is the unmatched EndRender,
    // which leaves the begin count at 0 and the manager idle.
    Quad(&a, 0.0f);
    EXPECT_NE(Reports().find("***ERROR: SpriteManager::Render outside BeginRender and EndRender"), std::string::npos);
    Sprites()->EndRender();
    EXPECT_NE(Reports().find("***ERROR: SpriteManager::EndRender without BeginRender"), std::string::npos);
    EXPECT_EQ(Sprites()->GetBeginCount(), 0);
    EXPECT_EQ(Sprites()->GetState(), SpriteManager::STATE_IDLE);
    Sprites()->BeginRender();
    Quad(&a, 0.0f);
    Sprites()->EndRender();
    EXPECT_EQ(HostGXGetDraws().size(), 1u);
}

TEST_F(SpriteManagerTest, WithoutBuffersTheFramesTwoDLayerIsSkipped) {
    // After Exit, BeginRender warns that it cannot lock the buffers, and the frame's quad and box
    // are dropped; EndRender still leaves the manager idle, not in the STATE_INVALID that Exit
    // set.
    Sprites()->Exit();
    Sprites()->BeginRender();
    EXPECT_NE(Reports().find("***WARNING: SpriteManager::BeginRender: the sprite buffers cannot be locked"),
              std::string::npos);
    Quad(&a, 0.0f);
    Sprites()->RenderBox(FRect(0.0f, 0.0f, 1.0f, 1.0f), Color::WHITE);
    Sprites()->EndRender();
    EXPECT_TRUE(HostGXGetDraws().empty());
    EXPECT_EQ(Sprites()->GetState(), SpriteManager::STATE_IDLE);
}
