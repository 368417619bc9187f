// The render path against the processor stand-in beneath it: a render state
// applied again through the graphics manager's cache (the hit path, which
// stops at the comparison) against the same register call made straight to
// the stand-in; and a whole frame of 1,000 recorded draws through the graphics
// manager and the render device (states from two alternating materials,
// matrices, display lists, both anti-aliasing halves, present) against the
// processor calls that such a frame comes down to, made directly.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Console/VI.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Graphics/wii/Batch.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Math/Matrix4.h"

namespace {

// Short alias for RenderState, used for its enum values below.
typedef RenderState RS;

// Draws per half of the frame; the frame benchmarks count DRAWS × 2 items because each frame is
// rendered in two halves.
constexpr int DRAWS = 1000;

// Resets the host and drops every singleton, so state left by an earlier benchmark does not carry
// into the next one.
void StartHost() {
    HostReset();
    HostSetReportEcho(false);
    ReleaseSingletons();
}

// ---- State cache -----------------------------------------------------------

void BM_StateCacheHit(benchmark::State& state) {
    StartHost();
    GraphicsManager* graphics = GraphicsManager::Instance();
    graphics->Init(nullptr);
    const RenderState culling(RS::CULLING, static_cast<int>(RS::CULLING_NONE), -1);
    const RenderState blending(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_ADD), 2);
    // Applied once before timing, so every timed call repeats a value already applied and takes
    // the cache's hit path.
    graphics->ApplyState(culling, false);
    graphics->ApplyState(blending, false);
    for (auto _ : state) {
        graphics->ApplyState(culling, false);
        graphics->ApplyState(blending, false);
    }
    // Two state applications per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
    ReleaseSingletons();
}

void BM_StateStraightToStandIn(benchmark::State& state) {
    StartHost();
    for (auto _ : state) {
        // The register calls that match the two states above, made directly without any
        // comparison; TEV stage 2 matches the index given to blending.
        GXSetCullMode(GX_CULL_NONE);
        GXSetTevColorIn(static_cast<GXTevStageID>(2), GX_CC_CPREV, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
}

// ---- A frame of draws ------------------------------------------------------

// Two materials: textured and modulated, and an additive one with depth
// writes off. Alternating them changes a few states between draws.
struct Scene {
    // GraphicsManager must be initialised before anything in the scene is created from it.
    Scene() {
        graphics = GraphicsManager::Instance();
        graphics->Init(nullptr);
        graphics->GetRenderDevice()->SetFramerateLimiter(false);
        // Each vertex has a three-float position, one packed 32-bit colour and two float texture
        // coordinates; the unit holds 64 vertices.
        layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
        layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
        layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
        unit = graphics->CreateVertexUnit(layout, 64);
        indices = graphics->CreateIndexStream(ATTRIBUTETYPE_U16, 36);
        // Writes are allowed only between Lock and Unlock; the discard flag drops the previous
        // contents.
        indices->Lock(0, -1, LOCKFLAG_DISCARD);
        uint16_t* data = static_cast<uint16_t*>(indices->GetLockedData());
        // 36 indices cycle through 0 to 23, so i = 30 gives 6.
        for (uint16_t i = 0; i < 36; ++i) {
            data[i] = static_cast<uint16_t>(i % 24);
        }
        indices->Unlock();
        batch = graphics->CreateBatch(layout, indices, 0, 0, 24, 0, 12, PRIMITIVETYPE_TRIANGLELIST);
        textures[0] = TextureManager::Instance()->Create(64, 64, FORMAT_A8R8G8B8, 1);
        textures[1] = TextureManager::Instance()->Create(32, 32, FORMAT_R5G6B5, 1);
        // The two materials differ in depth write, destination blend, colour operation and
        // texture, so alternating them changes these four states on every draw.
        materials[0].Set(RS::ZWRITE, 1, -1);
        materials[0].Set(RS::DESTINATION_BLEND, static_cast<int>(RS::BLEND_INVSOURCEALPHA), -1);
        materials[0].Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_MODULATE), 0);
        materials[0].Set(RS::TEXTURE, textures[0], 0);
        materials[1].Set(RS::ZWRITE, 0, -1);
        materials[1].Set(RS::DESTINATION_BLEND, static_cast<int>(RS::BLEND_ONE), -1);
        materials[1].Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_ADD), 0);
        materials[1].Set(RS::TEXTURE, textures[1], 0);
        graphics->SetVertexUnit(unit, false);
    }
    // The batch was created with the index stream, so it is destroyed first; the vertex unit is
    // owned here through a raw pointer and deleted.
    ~Scene() {
        graphics->DestroyBatch(batch);
        indices->Release();
        delete unit;
        textures[0]->Release();
        textures[1]->Release();
    }

    void Frame() {
        RenderDevice* device = graphics->GetRenderDevice();
        // Both halves record all DRAWS draws between their own BeginRender and EndRender, then one
        // Present ends the frame.
        for (RenderDevice::Phase phase : {RenderDevice::PHASE_TOP, RenderDevice::PHASE_BOTTOM}) {
            device->SetPhase(phase);
            graphics->BeginRender();
            for (int draw = 0; draw < DRAWS; ++draw) {
                // draw & 1 alternates 0, 1, 0, 1.
                graphics->ApplyStates(materials[draw & 1], false);
                // Translated by the draw index, so the world matrix differs on every draw.
                graphics->SetMatrix(Matrix4::CreateTranslation(static_cast<float>(draw), 0.0f, 0.0f),
                                    MATRIXSTACK_WORLD);
                graphics->RenderBatch(batch);
            }
            graphics->EndRender();
        }
        graphics->Present();
    }

    GraphicsManager* graphics;
    VertexDescriptor layout;
    VertexUnit* unit;
    AttributeStream* indices;
    Batch* batch;
    Texture* textures[2];
    RenderStates materials[2];
};

void BM_FrameOfRecordedDraws(benchmark::State& state) {
    StartHost();
    {
        Scene scene;
        for (auto _ : state) {
            scene.Frame();
        }
    }
    // 2,000 draws per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * DRAWS * 2);
    ReleaseSingletons();
}

// What the frame above sends to the processor, called directly: per draw the
// changed registers, the model-view load, the display list and its token.
void BM_FrameStraightToStandIn(benchmark::State& state) {
    StartHost();
    // 96 bytes of GX_NOP with a triangles command at byte 0.
    std::vector<u8> list(96, GX_NOP);
    list[0] = GX_TRIANGLES;
    list[2] = 12;
    std::vector<u8> texels(64 * 64 * 4);
    GXTexObj objects[2];
    // Both texture objects read the same 16,384-byte buffer; the 32 × 32 RGB565 texture uses only
    // 2,048 bytes of it.
    GXInitTexObj(&objects[0], texels.data(), 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObj(&objects[1], texels.data(), 32, 32, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_FALSE);
    // 640 × 456 pixels at 2 bytes each: 583,680 bytes.
    std::vector<u8> frameBuffer(640 * 456 * 2);
    // Identity with z flipped; entry [0][3], the x translation, is set per draw.
    f32 modelView[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}};
    u16 token = 0;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            GXInvalidateVtxCache();
            GXInvalidateTexAll();
            GXSetViewport(0, 0, 640, 456, 0, 1);
            // Half 0 covers rows 0–229 and half 1 covers rows 226–455 (226 + 230 = 456), so the
            // halves overlap by four rows.
            GXSetScissor(0, half * 226, 640, 230);
            GXSetScissorBoxOffset(0, half * 226);
            for (int draw = 0; draw < DRAWS; ++draw) {
                const int material = draw & 1;
                GXLoadTexObj(&objects[material], GX_TEXMAP0);
                // Material 0 takes inputs (zero, rasterised colour, texture colour, zero) and
                // material 1 takes (rasterised colour, zero, zero, texture colour).
                GXSetTevColorIn(GX_TEVSTAGE0, material ? GX_CC_RASC : GX_CC_ZERO, material ? GX_CC_ZERO : GX_CC_RASC,
                                material ? GX_CC_ZERO : GX_CC_TEXC, material ? GX_CC_TEXC : GX_CC_ZERO);
                GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
                // The destination factor and the depth-write flag below follow the two materials'
                // DESTINATION_BLEND and ZWRITE settings.
                GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, material ? GX_BL_ONE : GX_BL_INVSRCALPHA, GX_LO_CLEAR);
                GXSetZMode(GX_TRUE, GX_LEQUAL, material ? GX_FALSE : GX_TRUE);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
                GXSetNumChans(1);
                GXSetNumTexGens(1);
                GXSetNumTevStages(1);
                modelView[0][3] = static_cast<f32>(draw);
                GXLoadPosMtxImm(modelView, GX_PNMTX0);
                GXLoadNrmMtxImm(modelView, GX_PNMTX0);
                GXSetCurrentMtx(GX_PNMTX0);
                GXCallDisplayList(list.data(), static_cast<u32>(list.size()));
                // The u16 token wraps after 65,535; each iteration adds 2,001.
                GXSetDrawSync(++token);
            }
            // Depth writes are restored before the copy; colour updates are off during the copy
            // and on again afterwards.
            GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
            GXSetColorUpdate(GX_FALSE);
            GXCopyDisp(frameBuffer.data(), GX_TRUE);
            GXSetColorUpdate(GX_TRUE);
        }
        GXSetDrawSync(++token);
        // Reading the last token back ends each iteration the way the frame's present would.
        benchmark::DoNotOptimize(GXReadDrawSync());
        VISetNextFrameBuffer(frameBuffer.data());
        VIFlush();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * DRAWS * 2);
}

}  // namespace

// Registered after the anonymous namespace closes, which still sees its functions because they are
// visible throughout this file.
BENCHMARK(BM_StateCacheHit);
BENCHMARK(BM_StateStraightToStandIn);
BENCHMARK(BM_FrameOfRecordedDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStraightToStandIn)->Unit(benchmark::kMillisecond);
