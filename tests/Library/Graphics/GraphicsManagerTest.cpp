/*
 * Tests the graphics manager and its render device against a host GX layer that logs each call,
 * records draws and texture copies, and keeps the GX register state. SetUp initialises the manager
 * singleton and empties the log, the copies and the report text, so each test sees only what it
 * caused. Tests drive the manager through render states, matrix stacks, batches, immediate draws,
 * render targets and device loss. They then check the log order, the decoded draws, the cached
 * states and the GX state. Geometry made by MakeGeometry lives in the fixture's layout, unit and
 * indices, and TearDown frees it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Graphics/wii/Batch.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"

namespace {

typedef RenderState RS;

// Every test starts from the states the manager sent in Init. Any vertex unit or index stream left
// in the fields is freed after the test.
class GraphicsManagerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Every test relies on an initialised manager, so a failed Init ends the test here.
        ASSERT_TRUE(Graphics()->Init(nullptr));
        // Start-up GX calls are cleared so that call counts and log positions in the tests cover
        // only the test's own calls.
        HostGXClearLog();
        HostGXClearCopies();
        // Calling Reports() here drops any start-up messages, so the later exact comparisons, such
        // as the single warning expected after CreateIndexStream, see only text produced since the
        // previous call.
        Reports();
    }
    void TearDown() override {
        // Deleting a null unit does nothing; tests that delete the unit themselves set the field
        // to null first.
        delete unit;
        // A test that releases the stream early stores its replacement in the field, so only a
        // live stream is released here.
        if (indices) {
            indices->Release();
        }
        HostTest::TearDown();
    }

    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }
    // Read anew on each call, because Exit leaves the manager without a device and this then
    // returns nullptr.
    static RenderDevice* Device() { return Graphics()->GetRenderDevice(); }

    // Passing false lets the manager skip a value equal to its cached one; stage -1 marks a state
    // that belongs to no combiner stage.
    static void Apply(RS::State id, int value, int stage = -1) {
        Graphics()->ApplyState(RenderState(id, value, stage), false);
    }

    // Position (3 floats), colour (one word) and texture coordinates (2 floats) in one buffer.
    static VertexDescriptor SpriteLayout() {
        // All three attributes go into buffer 0 in order: position at offset 0, colour at 12 (3
        // floats), texture at 16 (one 4-byte word), for 24 bytes per vertex, as
        // ARecordedDrawShowsItsStagesInputsBlendAndDepth checks.
        VertexDescriptor layout;
        layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
        layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
        layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
        return layout;
    }

    // A unit of 8 vertices and an index stream holding `values`.
    void MakeGeometry(const std::vector<uint16_t>& values, AttributeType type = ATTRIBUTETYPE_U16) {
        // Kept in the field so the tests pass the same descriptor to CreateBatch and
        // RenderIndexedPrimitives.
        layout = SpriteLayout();
        // Eight vertices cover the largest reach in the tests, base vertex 4 plus index 3 = vertex
        // 7.
        unit = Graphics()->CreateVertexUnit(layout, 8);
        indices = Graphics()->CreateIndexStream(type, static_cast<int>(values.size()));
        // The values are written through the locked data and must be unlocked before any draw
        // reads them.
        indices->Lock(0, -1, LOCKFLAG_SAFE);
        unsigned char* data = static_cast<unsigned char*>(indices->GetLockedData());
        for (size_t i = 0; i < values.size(); ++i) {
            // A one-byte stream narrows each value; otherwise two bytes go out in host byte order
            // through memcpy, which needs no alignment, so value 5 at i = 1 fills bytes 2 and 3.
            if (type == ATTRIBUTETYPE_U8) {
                data[i] = static_cast<unsigned char>(values[i]);
            } else {
                std::memcpy(data + i * 2, &values[i], 2);
            }
        }
        indices->Unlock();
        // Makes the unit the active source, so that draws from the layout read its buffer.
        Graphics()->SetVertexUnit(unit, false);
    }

    // Position in the log of the first record of `call` from `from` on; -1 when there is none.
    static int Find(HostGXCall call, int from = 0) {
        // The log keeps growing with every GX call until HostGXClearLog is called.
        const HostGXLog& log = HostGXGetLog();
        // Returned positions are compared with each other to prove call order; `from` starts the
        // search after an earlier match.
        for (size_t i = static_cast<size_t>(from); i < log.size(); ++i) {
            if (log[i].call == call) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    VertexDescriptor layout;
    // Owned by the fixture and null until MakeGeometry runs; TearDown deletes it.
    VertexUnit* unit = nullptr;
    // Owned by the fixture and released in TearDown when set.
    AttributeStream* indices = nullptr;
};

}  // namespace

TEST_F(GraphicsManagerTest, StartUpSendsTheDefaultStates) {
    // Reads the manager's cache, not the GX state; stage -1 selects the stage-less entry.
    const auto cached = [](RS::State id, int stage = -1) { return Graphics()->GetRenderState(id, stage); };
    EXPECT_EQ(cached(RS::CULLING).GetInt(), 1);
    EXPECT_EQ(cached(RS::ZCOMPARE).GetInt(), RS::COMPARE_LESSEQUAL);
    EXPECT_EQ(cached(RS::ALPHA_REFERENCE).GetInt(), 128);
    EXPECT_EQ(cached(RS::CLEARCOLOR).value, 0xFFFF00FFu);
    EXPECT_EQ(cached(RS::AMBIENT).value, 0x00000000u);
    EXPECT_EQ(cached(RS::FOG_END).GetFloat(), 100.0f);
    EXPECT_EQ(cached(RS::DEPTHBIAS).state, RS::DEPTHBIAS);  // capability 8
    // What the device lacks was never sent.
    EXPECT_EQ(cached(RS::FILLMODE).state, RS::NONE);
    EXPECT_EQ(cached(RS::FOG_DENSITY).state, RS::NONE);
    EXPECT_EQ(cached(RS::BLEND_COLOR).state, RS::NONE);
    // The combiner constant has an entry at stage 3 but none at stage 4, so the cache holds it
    // only for the stages start-up sent.
    EXPECT_EQ(cached(RS::COMBINER_CONSTANT, 3).value, 0xFFFFFFFFu);
    EXPECT_EQ(cached(RS::COMBINER_CONSTANT, 4).state, RS::NONE);
    // Stage 6 reads its own texture coordinate set.
    EXPECT_EQ(cached(RS::COMBINER_TEXCOORDSOURCE, 6).GetInt(), RS::TEXCOORD_6);
    EXPECT_EQ(cached(RS::COMBINER_COLOROP, 0).GetInt(), RS::COMBINEROP_MODULATE);
    EXPECT_EQ(cached(RS::COMBINER_COLORARG2, 0).GetInt(), RS::COMBINERARG_TEXTURE);
    // Stage 1 is disabled, so only stage 0 combines, which matches the single TEV stage checked
    // below.
    EXPECT_EQ(cached(RS::COMBINER_COLOROP, 1).GetInt(), RS::COMBINEROP_DISABLE);
    EXPECT_EQ(cached(RS::TEXTURE, 7).state, RS::TEXTURE);
    EXPECT_EQ(Reports(), "");
    RenderStates saved;
    // The one-argument SaveStates copies the whole cache;
    // SavedStatesRestoreExactlyWhatAPassChanged compares two such snapshots.
    Graphics()->SaveStates(saved);
    EXPECT_EQ(saved.Count(), RS::COUNT_SIMPLE - 3);

    // The first draw writes every register group.
    Device()->UpdateRenderStates();
    // A reference to the live GX state, so later reads see later writes.
    const HostGXState& gx = HostGXGetState();
    EXPECT_EQ(gx.cullMode, static_cast<u32>(GX_CULL_BACK));
    EXPECT_EQ(gx.blendMode, static_cast<u32>(GX_BM_BLEND));
    EXPECT_EQ(gx.blendSource, static_cast<u32>(GX_BL_SRCALPHA));
    EXPECT_EQ(gx.zFunction, static_cast<u32>(GX_LEQUAL));
    EXPECT_EQ(gx.clearColor.r, 255);
    EXPECT_EQ(gx.clearColor.g, 0);
    EXPECT_EQ(gx.clearDepth, 0xFFFFFFu);
    EXPECT_EQ(gx.alphaCompare0, static_cast<u32>(GX_ALWAYS));
    EXPECT_EQ(gx.colorUpdate, GX_TRUE);
    EXPECT_EQ(gx.alphaUpdate, GX_FALSE);
    EXPECT_EQ(gx.kColors[2].a, 255);
    EXPECT_EQ(gx.numTevStages, 1);
    EXPECT_EQ(gx.tevStages[0].texMap, static_cast<u32>(GX_TEXMAP0));
    // Every stage is bound to the white texture.
    EXPECT_EQ(Device()->GetBoundTexture(5), Device()->GetNullTexture());
    // The stacks: one matrix each, a perspective on the projection stack.
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_WORLD), 1);
    EXPECT_EQ(Graphics()->GetMatrix(MATRIXSTACK_PROJECTION),
              Matrix4::CreatePerspective(Math::PI * 0.25f, 1.33f, 5.0f, 5000.0f, true));
    // The back buffer is 640 by 456; returning from a render target restores exactly this
    // viewport.
    EXPECT_EQ(Graphics()->GetViewPort().height, 456);
    EXPECT_EQ(Graphics()->GetRenderTarget()->GetWidth(), 640);
}

TEST_F(GraphicsManagerTest, ARedundantStateReachesTheDeviceOnce) {
    // The second call matches the cached value and is filtered out, leaving one GXSetCullMode.
    Apply(RS::CULLING, RS::CULLING_NONE);
    Apply(RS::CULLING, RS::CULLING_NONE);
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetCullMode).size(), 1u);
    // Passing true sends the state even though it equals the cached value, so the count rises to
    // 2.
    Graphics()->ApplyState(RenderState(RS::CULLING, static_cast<int>(RS::CULLING_NONE), -1), true);
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetCullMode).size(), 2u);
    // The same value at another stage is another entry.
    Apply(RS::COMBINER_CONSTANT, 5, 1);
    Apply(RS::COMBINER_CONSTANT, 5, 2);
    Apply(RS::COMBINER_CONSTANT, 5, 2);
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetTevKColor).size(), 2u);
    // Opaque red is cached as 0xFFFF0000: alpha and red bytes full, green and blue empty.
    Graphics()->SetClearColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Graphics()->GetRenderState(RS::CLEARCOLOR, -1).value, 0xFFFF0000u);
    EXPECT_FALSE(Graphics()->SupportsState(RenderState()));
    // Fill mode is refused, which is why start-up never cached it.
    EXPECT_FALSE(Graphics()->SupportsState(RenderState(RS::FILLMODE, 1, -1)));
}

TEST_F(GraphicsManagerTest, SavedStatesRestoreExactlyWhatAPassChanged) {
    RenderStates pass;
    pass.Set(RS::CULLING, static_cast<int>(RS::CULLING_NONE), -1);
    pass.Set(RS::ZWRITE, 0, -1);
    pass.Set(RS::ALPHA_BLENDING, 1, -1);  // unchanged
    pass.Set(RS::FILLMODE, 1, -1);        // never sent: nothing to restore
    pass.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_ADD), 2);
    RenderStates backup;
    // The two-argument form copies into backup the current value of each state in the pass that
    // would change and that the device supports. Culling (1), z writes (1) and the stage 2 colour
    // op (DISABLE) qualify, giving 3.
    Graphics()->SaveStates(pass, backup);
    ASSERT_EQ(backup.Count(), 3);
    EXPECT_EQ(backup.Find(RS::CULLING, -1)->GetInt(), 1);
    EXPECT_EQ(backup.Find(RS::ZWRITE, -1)->GetInt(), 1);
    EXPECT_EQ(backup.Find(RS::COMBINER_COLOROP, 2)->GetInt(), RS::COMBINEROP_DISABLE);

    RenderStates before;
    Graphics()->SaveStates(before);
    // The pass is rebuilt with only the three states that have a backup, so applying the pass and
    // then the backup must bring the cache back to the snapshot.
    pass.Dispose();
    pass.Set(RS::CULLING, static_cast<int>(RS::CULLING_NONE), -1);
    pass.Set(RS::ZWRITE, 0, -1);
    pass.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_ADD), 2);
    Graphics()->ApplyStates(pass, false);
    Graphics()->ApplyStates(backup, false);
    RenderStates after;
    Graphics()->SaveStates(after);
    // Restoring the backup undoes every change the pass made, and the cache equals the snapshot
    // taken before it.
    EXPECT_EQ(after, before);
    EXPECT_EQ(Graphics()->GetRenderState(RS::COMBINER_COLOROP, 2).GetInt(), RS::COMBINEROP_DISABLE);
}

TEST_F(GraphicsManagerTest, MatrixStacksPushSetMultiplyAndPop) {
    const Matrix4 move = Matrix4::CreateTranslation(1.0f, 0.0f, 0.0f);
    const Matrix4 turn = Matrix4::CreateRotationY(Math::HALF_PI);
    // Flushes whatever start-up left dirty, so the counts below cover only this test's loads.
    Graphics()->ApplyMatrices();
    HostGXClearLog();

    // A push copies the top, raising the depth from 1 to 2.
    Graphics()->PushMatrix(MATRIXSTACK_WORLD);
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_WORLD), 2);
    Graphics()->SetMatrix(turn, MATRIXSTACK_WORLD);
    Graphics()->MultMatrix(move, MATRIXSTACK_WORLD);
    // The multiplied matrix applies first: move, then turn.
    EXPECT_EQ(Graphics()->GetMatrix(MATRIXSTACK_WORLD), move * turn);
    // Only the world stack changed, so ApplyMatrices loads the position matrix once and sends no
    // projection.
    EXPECT_TRUE(Graphics()->IsMatrixDirty(MATRIXSTACK_WORLD));
    EXPECT_FALSE(Graphics()->IsMatrixDirty(MATRIXSTACK_PROJECTION));
    Graphics()->ApplyMatrices();
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadPosMtxImm).size(), 1u);
    EXPECT_TRUE(HostGXFind(HOST_GX_GXSetProjection).empty());
    EXPECT_EQ(Device()->GetWorldMatrix(), move * turn);
    Graphics()->ApplyMatrices();  // nothing changed
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadPosMtxImm).size(), 1u);

    // Popping reveals the identity below, which differs from the device's matrix, so the stack is
    // dirty again.
    Graphics()->PopMatrix(MATRIXSTACK_WORLD);
    EXPECT_EQ(Graphics()->GetMatrix(MATRIXSTACK_WORLD), Matrix4::IDENTITY);
    EXPECT_TRUE(Graphics()->IsMatrixDirty(MATRIXSTACK_WORLD));
    Graphics()->PopMatrix(MATRIXSTACK_WORLD);  // an unmatched pop keeps the bottom matrix
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_WORLD), 1);
    // The report names the stack by its enum number, 0 for the world stack.
    EXPECT_NE(Reports().find("***ERROR: GraphicsManager::PopMatrix: stack 0 has no pushed matrix"),
              std::string::npos);

    // Camera queries read the view stack.
    Graphics()->SetMatrix(Matrix4::CreateTranslation(0.0f, 0.0f, 10.0f), MATRIXSTACK_VIEW);
    EXPECT_EQ(Graphics()->GetCameraPosition(), Vector3(0.0f, 0.0f, 10.0f));
    // The distance is taken after the view matrix: (0, 0, 20) moves to (0, 0, 30), hence 30.
    EXPECT_FLOAT_EQ(Graphics()->GetCameraDistance(Vector3(0.0f, 0.0f, 20.0f)), 30.0f);
    // A point 30 ahead of the camera lies inside the frustum; one behind it does not.
    const Frustum frustum = Graphics()->CalcFrustum();
    AABB ahead;
    ahead.AddVertex(Vector3(-1.0f, -1.0f, 19.0f));
    ahead.AddVertex(Vector3(1.0f, 1.0f, 21.0f));
    AABB behind;
    behind.AddVertex(Vector3(-1.0f, -1.0f, -30.0f));
    behind.AddVertex(Vector3(1.0f, 1.0f, -28.0f));
    EXPECT_EQ(frustum.Intersects(ahead), INTERSECT_INSIDE);
    EXPECT_EQ(frustum.Intersects(behind), INTERSECT_OUTSIDE);

    // Transform: through all stacks from the world on, divided by w.
    const Vector3 point(0.0f, 0.0f, 20.0f);
    // After the pops the world is identity, so the point reaches the projection as (0, 0, 30)
    // after the view's +10 on z.
    const Vector4 clip = Graphics()->GetMatrix(MATRIXSTACK_PROJECTION) * Vector4(0.0f, 0.0f, 30.0f, 1.0f);
    const Vector3 projected = Graphics()->Transform(point, MATRIXSTACK_WORLD);
    // Transform ends with a divide by w, so the projected z equals clip z over clip w.
    EXPECT_NEAR(projected.z, clip.z / clip.w, 1e-6f);
    // Starting at the view stack skips only the identity world matrix, so the result is the same.
    EXPECT_EQ(Graphics()->Transform(point, MATRIXSTACK_VIEW), projected);
    // A stack value outside the enum returns the point unchanged.
    EXPECT_EQ(Graphics()->Transform(point, static_cast<MatrixStack>(7)), point);
}

TEST_F(GraphicsManagerTest, ARecordedDrawShowsItsStagesInputsBlendAndDepth) {
    // Two triangles sharing an edge, using indices 0 to 3.
    MakeGeometry({0, 1, 2, 2, 1, 3});
    Texture* texture = TextureManager::Instance()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    Graphics()->SetActiveTexture(0, texture, false);
    RenderStates states;
    states.Set(RS::ALPHA_BLENDING, 1, -1);
    states.Set(RS::SOURCE_BLEND, static_cast<int>(RS::BLEND_ONE), -1);
    states.Set(RS::DESTINATION_BLEND, static_cast<int>(RS::BLEND_ONE), -1);
    states.Set(RS::ZWRITE, 0, -1);
    Graphics()->ApplyStates(states, false);
    // Base vertex 4 moves every index by 4, so the draw reads vertices 4 to 7 of the unit.
    Batch* batch = Graphics()->CreateBatch(layout, indices, 4, 0, 4, 0, 2, PRIMITIVETYPE_TRIANGLELIST);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->length, 64);  // 3 + 6 indices x 3 attributes x 2 bytes, padded to 32
    // A new batch gets a display list of exactly its padded length.
    EXPECT_EQ(batch->capacity, 64);
    // Clearing after the batch is built leaves only the calls made by RenderBatch.
    HostGXClearLog();
    Graphics()->RenderBatch(batch);

    // The matrices, then the stage's combiner, blending, depth and the order, then the draw.
    const int matrices = Find(HOST_GX_GXLoadPosMtxImm);
    const int colorIn = Find(HOST_GX_GXSetTevColorIn);
    const int blend = Find(HOST_GX_GXSetBlendMode);
    const int depth = Find(HOST_GX_GXSetZMode);
    const int order = Find(HOST_GX_GXSetTevOrder);
    const int stages = Find(HOST_GX_GXSetNumTevStages);
    const int draw = Find(HOST_GX_GXCallDisplayList);
    ASSERT_GE(matrices, 0);
    EXPECT_LT(matrices, colorIn);
    EXPECT_LT(colorIn, blend);
    EXPECT_LT(blend, depth);
    EXPECT_LT(depth, order);
    EXPECT_LT(order, stages);
    EXPECT_LT(stages, draw);
    const HostGXLog& log = HostGXGetLog();
    // Vertex colour times texture.
    EXPECT_EQ(log[static_cast<size_t>(colorIn)].Args(),
              (std::vector<u64>{0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO}));
    // The blend factors come from the ONE / ONE states applied above.
    EXPECT_EQ(log[static_cast<size_t>(blend)].Args(), (std::vector<u64>{GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR}));
    // The compare stays on with the start-up LEQUAL, and updates are off because ZWRITE was set to
    // 0.
    EXPECT_EQ(log[static_cast<size_t>(depth)].Args(), (std::vector<u64>{GX_TRUE, GX_LEQUAL, GX_FALSE}));
    EXPECT_EQ(log[static_cast<size_t>(order)].Args(),
              (std::vector<u64>{0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0}));
    EXPECT_EQ(log[static_cast<size_t>(stages)].Int(0), 1);

    // The display list names every attribute by index + the base vertex.
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    const HostGXDraw& recorded = HostGXGetDraws().back();
    EXPECT_TRUE(recorded.fromDisplayList);
    EXPECT_EQ(recorded.primitive, GX_TRIANGLES);
    const std::vector<std::vector<u32>> vertices = HostGXDecodeDraw(recorded);
    ASSERT_EQ(vertices.size(), 6u);
    // Each decoded vertex lists the position, colour and texture index: the first index 0 plus
    // base 4 gives 4, and the last index 3 plus base 4 gives 7.
    EXPECT_EQ(vertices[0], (std::vector<u32>{4, 4, 4}));
    EXPECT_EQ(vertices[5], (std::vector<u32>{7, 7, 7}));
    // The arrays point into the unit's buffer at each attribute's offset, one vertex apart.
    const HostGXState& gx = HostGXGetState();
    unsigned char* buffer = static_cast<unsigned char*>(unit->GetHandleForBuffer(0));
    EXPECT_EQ(gx.arrays[GX_VA_POS].base, buffer);
    // Colour follows three 4-byte floats at 12, texture follows the 4-byte colour at 16, and each
    // array steps 24 bytes per vertex.
    EXPECT_EQ(gx.arrays[GX_VA_CLR0].base, buffer + 12);
    EXPECT_EQ(gx.arrays[GX_VA_TEX0].base, buffer + 16);
    EXPECT_EQ(gx.arrays[GX_VA_TEX0].stride, 24);
    // The one-word U32 colour is read as RGBA8.
    EXPECT_EQ(gx.vtxAttrFmt[GX_VTXFMT0][GX_VA_CLR0].type, GX_RGBA8);
    // The draw's token went into the batch, the texture and the buffer.
    EXPECT_NE(batch->renderToken, 0u);
    EXPECT_EQ(static_cast<TextureHandle*>(texture->GetHandle())->renderToken, batch->renderToken);
    // The token is kept per buffer address, so it can be read without the unit.
    EXPECT_EQ(RenderDevice::GetBufferToken(buffer), batch->renderToken);
    EXPECT_EQ(Reports(), "");

    // A second draw with nothing changed writes no register group.
    HostGXClearLog();
    Graphics()->RenderBatch(batch);
    EXPECT_EQ(Find(HOST_GX_GXSetBlendMode), -1);
    EXPECT_EQ(Find(HOST_GX_GXSetTevOrder), -1);
    EXPECT_EQ(Find(HOST_GX_GXLoadPosMtxImm), -1);
    // The display list is still called although no state is rewritten.
    EXPECT_GE(Find(HOST_GX_GXCallDisplayList), 0);

    // A larger batch takes a list of exactly its length; a smaller one keeps the room.
    indices->Release();
    indices = Graphics()->CreateIndexStream(ATTRIBUTETYPE_U16, 12);
    // Four triangles need a 96-byte list, more than the 64 held, so a new list of exactly 96 is
    // made and the token goes back to 0 for the rebuilt batch.
    Graphics()->ChangeBatch(batch, layout, indices, 0, 0, 8, 0, 4, PRIMITIVETYPE_TRIANGLELIST);
    EXPECT_EQ(batch->length, 96);
    EXPECT_EQ(batch->capacity, 96);
    EXPECT_EQ(batch->renderToken, 0u);
    // One triangle needs only 32 bytes, so the length shrinks and the 96-byte capacity is kept.
    Graphics()->ChangeBatch(batch, layout, indices, 0, 0, 8, 0, 1, PRIMITIVETYPE_TRIANGLELIST);
    EXPECT_EQ(batch->length, 32);
    EXPECT_EQ(batch->capacity, 96);
    Graphics()->DestroyBatch(batch);
    // A null batch is accepted.
    Graphics()->DestroyBatch(nullptr);
    texture->Release();
}

TEST_F(GraphicsManagerTest, TheRenderMaskFiltersBatchesByTheirTexturesAlpha) {
    MakeGeometry({0, 1, 2});
    Batch* batch = Graphics()->CreateBatch(layout, indices, 0, 0, 3, 0, 1, PRIMITIVETYPE_TRIANGLELIST);
    Texture* opaque = TextureManager::Instance()->Create(8, 8, FORMAT_R5G6B5, 1);
    // With alpha turned off, the R5G6B5 texture counts as opaque, while the RGB5A3 texture keeps
    // alpha.
    opaque->SetUseAlpha(false);
    Texture* alpha = TextureManager::Instance()->Create(8, 8, FORMAT_RGB5A3, 1);
    Graphics()->SetActiveTexture(0, opaque, false);
    Graphics()->SetActiveTexture(1, alpha, false);

    // For one mask value: whether a draw happens with the alpha texture on stage 1, and whether
    // one happens when stage 1 is empty.
    struct Case {
        int mask;
        bool drawnWithAlphaOnStage1;
        bool drawnWithoutAlpha;
    };
    // Mask 0 draws in both cases, mask 1 only with alpha on stage 1, and mask 2 only without it.
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}}) {
        Apply(RS::RENDER_MASK, c.mask);
        // Rebound each round because the previous round emptied stage 1.
        Graphics()->SetActiveTexture(1, alpha, false);
        HostGXClearDraws();
        Graphics()->RenderBatch(batch);
        EXPECT_EQ(HostGXGetDraws().size(), c.drawnWithAlphaOnStage1 ? 1u : 0u) << "mask " << c.mask;
        // With stage 1 empty, only the opaque texture on stage 0 stays bound.
        Graphics()->SetActiveTexture(1, nullptr, false);
        HostGXClearDraws();
        Graphics()->RenderBatch(batch);
        EXPECT_EQ(HostGXGetDraws().size(), c.drawnWithoutAlpha ? 1u : 0u) << "mask " << c.mask;
    }
    Graphics()->DestroyBatch(batch);
    opaque->Release();
    alpha->Release();
}

TEST_F(GraphicsManagerTest, ImmediateDrawsWriteTheirIndicesIntoTheStream) {
    MakeGeometry({5, 6, 7, 8, 9, 10});
    // A strip of two triangles takes four indices.
    Graphics()->RenderIndexedPrimitives(layout, indices, 1, 0, 8, 2, 2, PRIMITIVETYPE_TRIANGLESTRIP);
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    const HostGXDraw& draw = HostGXGetDraws().back();
    // An immediate draw sends its indices directly instead of calling a display list.
    EXPECT_FALSE(draw.fromDisplayList);
    EXPECT_EQ(draw.primitive, GX_TRIANGLESTRIP);
    const std::vector<std::vector<u32>> vertices = HostGXDecodeDraw(draw);
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[0], (std::vector<u32>{8, 8, 8}));
    // The last index, 10, plus base 1 gives 11.
    EXPECT_EQ(vertices[3], (std::vector<u32>{11, 11, 11}));
    // The stream used by the draw stays set as the manager's index stream.
    EXPECT_EQ(Graphics()->GetIndexStream(), indices);
    EXPECT_EQ(Reports(), "");

    // Past the end of the stream.
    HostGXClearDraws();
    // Starting at index 4, one triangle runs past the six values, so nothing is drawn and an error
    // is reported.
    Graphics()->RenderIndexedPrimitives(layout, indices, 0, 0, 8, 4, 1, PRIMITIVETYPE_TRIANGLELIST);
    EXPECT_TRUE(HostGXGetDraws().empty());
    EXPECT_NE(Reports().find("***ERROR: RenderDevice::RenderIndexedPrimitives: indices 4 to 7 of a stream of 6"),
              std::string::npos);
    // Three triangles from index 0 need nine indices, more than the six held, so no batch is made.
    EXPECT_EQ(Graphics()->CreateBatch(layout, indices, 0, 0, 8, 0, 3, PRIMITIVETYPE_TRIANGLELIST), nullptr);
    EXPECT_NE(Reports().find("CreateBatch: indices 0 to 9 of a stream of 6"), std::string::npos);
}

TEST_F(GraphicsManagerTest, OnlySixteenBitIndexStreamsAreDrawn) {
    // Each of the three values is stored in a single byte.
    MakeGeometry({0, 1, 2}, ATTRIBUTETYPE_U8);
    EXPECT_EQ(indices->GetDescription().type, ATTRIBUTETYPE_U8);
    // Both the immediate path and the batch path refuse the one-byte stream, and each reports its
    // own error.
    Graphics()->RenderIndexedPrimitives(layout, indices, 0, 0, 3, 0, 1, PRIMITIVETYPE_TRIANGLELIST);
    EXPECT_EQ(Graphics()->CreateBatch(layout, indices, 0, 0, 3, 0, 1, PRIMITIVETYPE_TRIANGLELIST), nullptr);
    EXPECT_TRUE(HostGXGetDraws().empty());
    const std::string reports = Reports();
    EXPECT_NE(reports.find("***ERROR: RenderDevice::RenderIndexedPrimitives: 1-byte indices; the vertex set-up "
                           "reads 16-bit indices only"),
              std::string::npos);
    EXPECT_NE(reports.find("***ERROR: RenderDevice::CreateBatch: 1-byte indices"), std::string::npos);

    // 32-bit indices are not made at all: they fall back to 16 bits.
    AttributeStream* wide = Graphics()->CreateIndexStream(ATTRIBUTETYPE_U32, 4);
    EXPECT_EQ(Reports(), "!!Warning!! IndexStreamType is not supported! !!Warning!!\n");
    EXPECT_EQ(wide->GetDescription().type, ATTRIBUTETYPE_U16);
    EXPECT_EQ(wide->GetDescription().stride, 2);
    EXPECT_EQ(wide->GetDescription().usage, ATTRIBUTEUSAGE_INDEX);
    wide->Release();
}

TEST_F(GraphicsManagerTest, VertexUnitsHaveOneBufferPerBufferOfTheirLayout) {
    // Buffer 0 holds position, normal and texture (12 + 12 + 8 = 32 bytes); buffer 1 holds colour
    // and a second texture (4 + 8 = 12 bytes).
    VertexDescriptor split;
    split.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    split.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    split.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    split.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 1);
    split.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 1);
    EXPECT_EQ(split.GetBufferCount(), 2);
    // The texture follows two 12-byte vectors, at 24.
    EXPECT_EQ(split.GetAttribute(2).startOffset, 24);
    EXPECT_EQ(split.GetVertexSize(0), 32);
    EXPECT_EQ(split.GetVertexSize(1), 12);
    // The second texture attribute gets usage index 1.
    EXPECT_EQ(split.GetAttribute(4).usageIndex, 1);
    EXPECT_TRUE(Graphics()->SupportsVertexFormat(split));
    VertexUnit* twoBuffers = Graphics()->CreateVertexUnit(split, 10);
    ASSERT_NE(twoBuffers, nullptr);
    EXPECT_NE(twoBuffers->GetHandleForBuffer(0), twoBuffers->GetHandleForBuffer(1));
    // Attribute 4 is the texture with usage index 1, so both lookups return the same stream,
    // backed by buffer 1.
    EXPECT_EQ(twoBuffers->GetVertexStream(ATTRIBUTEUSAGE_TEXTURE, 1), twoBuffers->GetVertexStream(4));
    EXPECT_EQ(twoBuffers->GetVertexStream(4)->GetHandle(), twoBuffers->GetHandleForBuffer(1));
    // Vertex 2 of buffer 1 lies 2 x 12 = 24 bytes in, which is where the locked pointer points.
    EXPECT_TRUE(twoBuffers->Lock(1, 2, 3, LOCKFLAG_SAFE));
    EXPECT_EQ(twoBuffers->GetLockedData(), static_cast<unsigned char*>(twoBuffers->GetHandleForBuffer(1)) + 24);
    twoBuffers->Unlock();
    // Unlocking clears the locked pointer.
    EXPECT_EQ(twoBuffers->GetLockedData(), nullptr);

    Graphics()->SetVertexUnit(twoBuffers, false);
    // Each of the five attributes counts as one active buffer entry.
    EXPECT_EQ(Device()->GetActiveBufferCount(), 5);
    HostGXClearLog();
    Graphics()->SetVertexUnit(twoBuffers, false);  // already active
    EXPECT_TRUE(HostGXGetLog().empty());
    // Deleting the unit removes its buffers from the device's active entries.
    delete twoBuffers;
    // Destroyed buffers are no longer active.
    EXPECT_EQ(Device()->GetActiveBuffer(0), nullptr);
    EXPECT_EQ(Device()->GetActiveBuffer(4), nullptr);

    VertexDescriptor unsupported;
    unsupported.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_S16, 3, 8, 0);
    EXPECT_FALSE(Graphics()->SupportsVertexFormat(unsupported));
}

TEST_F(GraphicsManagerTest, ALostDeviceGetsEveryStateAgain) {
    MakeGeometry({0, 1, 2});
    Texture* texture = TextureManager::Instance()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    Graphics()->SetActiveTexture(3, texture, false);
    Graphics()->BeginRender();
    HostGXClearLog();
    // The second BeginRender finds nothing changed and sends no culling.
    Graphics()->BeginRender();
    EXPECT_EQ(Find(HOST_GX_GXSetCullMode), -1);

    Device()->SetLost(true);
    // After a loss, BeginRender sends the states and vertex descriptions again and clears the lost
    // flag.
    Graphics()->BeginRender();
    EXPECT_FALSE(Device()->WasLost());
    EXPECT_GE(Find(HOST_GX_GXSetCullMode), 0);
    EXPECT_GE(Find(HOST_GX_GXSetVtxDesc), 0);
    // The next draw writes every register group and loads every stage's texture again.
    HostGXClearLog();
    // The draw after a loss loads a texture for all eight stages; stage 3 loads into GX_TEXMAP3
    // from the texture's image buffer.
    Device()->UpdateRenderStates();
    const std::vector<HostGXRecord> loads = HostGXFind(HOST_GX_GXLoadTexObj);
    ASSERT_EQ(loads.size(), 8u);
    EXPECT_EQ(loads[3].Int(1), GX_TEXMAP3);
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP3)->image, static_cast<TextureHandle*>(texture->GetHandle())->buffer);
    EXPECT_GE(Find(HOST_GX_GXSetBlendMode), 0);
    EXPECT_GE(Find(HOST_GX_GXSetZMode), 0);
    EXPECT_GE(Find(HOST_GX_GXSetCopyClear), 0);
    EXPECT_GE(Find(HOST_GX_GXSetFog), 0);
    EXPECT_GE(Find(HOST_GX_GXSetTevOrder), 0);
    texture->Release();
}

TEST_F(GraphicsManagerTest, RenderTargetsSetTheViewportAndTakeCopies) {
    RenderTarget target;
    target.Create(128, 64, FORMAT_A8R8G8B8);
    // The viewport and scissor take the target's size, 128 by 64.
    Graphics()->SetRenderTarget(&target, false, Color::BLACK);
    EXPECT_EQ(Graphics()->GetRenderTarget(), &target);
    const HostGXState& gx = HostGXGetState();
    EXPECT_EQ(gx.viewport[2], 128.0f);
    EXPECT_EQ(gx.scissor[3], 64u);
    EXPECT_EQ(Graphics()->GetViewPort().width, 128);

    // A full-size copy into the target's texture, made without the mipmap flag.
    Graphics()->CopyToRenderTarget(&target, IRect(0, 0, 128, 64), Vector2(3.7f, 1.2f), true, true, Color::WHITE);
    // The half-size copy takes a 256 by 128 source and is the one recorded with the mipmap flag.
    Graphics()->CopyHalfToRenderTarget(&target, IRect(0, 0, 256, 128), Vector2(0.0f, 0.0f), false, false,
                                       Color::WHITE);
    ASSERT_EQ(HostGXGetCopies().size(), 2u);
    EXPECT_EQ(HostGXGetCopies()[0].destination, static_cast<TextureHandle*>(target.GetTexture()->GetHandle())->buffer);
    EXPECT_EQ(HostGXGetCopies()[0].mipmap, GX_FALSE);
    EXPECT_EQ(HostGXGetCopies()[1].mipmap, GX_TRUE);
    RenderTarget empty;  // no texture: nothing to copy into
    Graphics()->CopyToRenderTarget(&empty, IRect(0, 0, 8, 8), Vector2(), true, true, Color::WHITE);
    EXPECT_EQ(HostGXGetCopies().size(), 2u);

    // Back to the back buffer, which the manager still owns.
    Graphics()->SetRenderTarget(nullptr, false, Color::BLACK);
    EXPECT_EQ(Graphics()->GetRenderTarget(), Graphics()->GetBackBuffer());
    Graphics()->EndRenderTarget();
    // gx is the live state, so these values show that EndRenderTarget restored the 640 by 456
    // viewport and scissor.
    EXPECT_EQ(gx.viewport[2], 640.0f);
    EXPECT_EQ(gx.scissor[3], 456u);
}

TEST_F(GraphicsManagerTest, ExitLetsGoOfTheDevice) {
    // After Exit the manager holds no device or target and BeginRender fails; a second Exit and a
    // state change are both accepted without a device.
    Graphics()->Exit();
    EXPECT_EQ(Graphics()->GetRenderDevice(), nullptr);
    EXPECT_EQ(Graphics()->GetRenderTarget(), nullptr);
    EXPECT_FALSE(Graphics()->BeginRender());
    Graphics()->Exit();
    Apply(RS::CULLING, 0);  // no device: nothing happens
    // The stacks are emptied, so the view stack has depth 0.
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_VIEW), 0);
}

TEST_F(GraphicsManagerTest, AnImmediateDrawStampsItsTokenAfterTheDraw) {
    MakeGeometry({0, 1, 2});
    Texture* texture = TextureManager::Instance()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    Graphics()->SetActiveTexture(0, texture, false);
    const void* buffer = unit->GetHandleForBuffer(0);
    // Starts from the buffer's current token, so the first draw must exceed it.
    u32 previous = RenderDevice::GetBufferToken(buffer);
    for (int draw = 0; draw < 2; ++draw) {
        HostGXClearLog();
        Graphics()->RenderIndexedPrimitives(layout, indices, 0, 0, 3, 0, 1, PRIMITIVETYPE_TRIANGLELIST);
        const std::vector<HostGXRecord> syncs = HostGXFind(HOST_GX_GXSetDrawSync);
        ASSERT_EQ(syncs.size(), 1u) << draw;
        // The sync token is sent after GXEnd, so it marks the end of the draw.
        EXPECT_GT(Find(HOST_GX_GXSetDrawSync), Find(HOST_GX_GXEnd));
        const u32 token = static_cast<u32>(syncs[0].Int(0));
        // Each immediate draw gets a larger token, stamped on both the buffer and the bound
        // texture.
        EXPECT_GT(token, previous);
        EXPECT_EQ(RenderDevice::GetBufferToken(buffer), token);
        EXPECT_EQ(static_cast<TextureHandle*>(texture->GetHandle())->renderToken, token);
        previous = token;
    }
    texture->Release();
}

TEST_F(GraphicsManagerTest, BuffersAndBatchesWaitForTheProcessorBeforeTheyChange) {
    MakeGeometry({0, 1, 2});
    Batch* batch = Graphics()->CreateBatch(layout, indices, 0, 0, 3, 0, 1, PRIMITIVETYPE_TRIANGLELIST);
    ASSERT_NE(batch, nullptr);
    RenderDevice* device = Device();
    void* buffer = unit->GetHandleForBuffer(0);
    // The processor is made to reach each draw sync 3 ms late, so a wait for it shows as at least
    // that much elapsed time.
    const OSTime lag = OSMillisecondsToTicks(3);
    HostGXSetDrawSyncLag(lag);
    // The clock a call let pass: a wait for the processor yields until it gets there.
    auto waited = [](auto call) {
        const OSTime before = OSGetTime();
        call();
        return OSGetTime() - before;
    };
    Graphics()->RenderBatch(batch);
    // Read-only and no-overwrite locks do not wait for the pending draw.
    EXPECT_EQ(waited([&] { device->LockBuffer(buffer, 0, 12, LOCKFLAG_READONLY); }), 0);
    EXPECT_EQ(waited([&] { device->LockBuffer(buffer, 0, 12, LOCKFLAG_NOOVERWRITE); }), 0);
    // A safe lock waits until the pending draw is done.
    EXPECT_GE(waited([&] { device->LockBuffer(buffer, 0, 12, LOCKFLAG_SAFE); }), lag);
    // Each draw below leaves a fresh token pending, so the next call has something to wait for.
    Graphics()->RenderBatch(batch);
    EXPECT_GE(waited([&] { device->LockBuffer(buffer, 0, 12, LOCKFLAG_DISCARD); }), lag);
    Graphics()->RenderBatch(batch);
    EXPECT_GE(waited([&] {
        Graphics()->ChangeBatch(batch, layout, indices, 0, 0, 3, 0, 1, PRIMITIVETYPE_TRIANGLELIST);
    }), lag);
    Graphics()->RenderBatch(batch);
    // Destroying the batch waits for its pending draw, as changing it does.
    EXPECT_GE(waited([&] { Graphics()->DestroyBatch(batch); }), lag);
    // The unit's buffer goes with the unit, once an immediate draw from it is done.
    Graphics()->RenderIndexedPrimitives(layout, indices, 0, 0, 3, 0, 1, PRIMITIVETYPE_TRIANGLELIST);
    EXPECT_GE(waited([&] {
        delete unit;
        // Cleared so TearDown does not delete the unit a second time.
        unit = nullptr;
    }), lag);
}

TEST_F(GraphicsManagerTest, TransformFromTheWorldAppliesTheWorldMatrixFirst) {
    Graphics()->SetMatrix(Matrix4::CreateTranslation(5.0f, 0.0f, 0.0f), MATRIXSTACK_WORLD);
    Graphics()->SetMatrix(Matrix4::CreateScale(2.0f, 1.0f, 1.0f), MATRIXSTACK_VIEW);
    Graphics()->SetMatrix(Matrix4::CreateScale(1.0f, 3.0f, 1.0f), MATRIXSTACK_PROJECTION);
    const Vector3 point(1.0f, 2.0f, 3.0f);
    // (1 + 5) x 2, then the projection's 3 on y.
    EXPECT_EQ(Graphics()->Transform(point, MATRIXSTACK_WORLD), Vector3(12.0f, 6.0f, 3.0f));
    // From the view stack: x 1 x 2 = 2, y 2 x 3 = 6.
    EXPECT_EQ(Graphics()->Transform(point, MATRIXSTACK_VIEW), Vector3(2.0f, 6.0f, 3.0f));
    // From the projection only, x stays 1 and y becomes 6.
    EXPECT_EQ(Graphics()->Transform(point, MATRIXSTACK_PROJECTION), Vector3(1.0f, 6.0f, 3.0f));
}
