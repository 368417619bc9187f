/*
 * Tests GlowEffect against the host GX layer, which logs GX calls, draws and copies to textures.
 * The fixture initialises the graphics manager and empties the draw and copy logs. Calling
 * Reports() in SetUp drops what Init reported. Each test reads settings, which create the render
 * targets, then runs CopyAndFilter, Filter, Darken or RenderOverlay. It checks the logged copies
 * and combiner stage counts, and reads back the quads left in the Render2d vertex unit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "Library/Graphics/GlowEffect.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/Render2d.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Util/Rect.h"
#include "MathExpect.h"
#include "SettingsText.h"

namespace {

typedef RenderState RS;

// TextureSize 128 gives 64 by 64 targets. Three darken stages and five filter samples give the
// draw and copy counts that the tests below expect.
const char* const SETTINGS =
    "[GlowEffect] \"Glow\"\n{\n\"TextureSize\" 128\n\"DarkenStages\" 3\n\"DarkenColor\" 0.5 0.5 0.5 1\n"
    "\"FilterSamples\" 5\n\"FilterAlphaBase\" 0.5\n\"FilterAlphaDecrease\" 0.07\n\"FilterDistance\" 2\n"
    "\"OverlayColor\" 1 0.5 0 0.5\n\"OverlayZ\" 0.25\n}\n";

class GlowEffectTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Init must succeed before any effect can create textures or render targets.
        ASSERT_TRUE(Graphics()->Init(nullptr));
        HostGXClearDraws();
        HostGXClearCopies();
        Reports();
    }
    // The targets go before the device does.
    void TearDown() override {
        delete effect;
        HostTest::TearDown();
    }

    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }

    // The vertices of a ring slot of the immediate quads.
    static std::vector<Mesh2d::Vertex> Slot(int slot) {
        VertexUnit* unit = Render2d::Instance()->GetVertexUnit();
        // Each ring slot holds four vertices, so slot 11 starts at vertex 44. The vertices are
        // copied out before Unlock because the locked pointer is only read while the lock is held.
        unit->Lock(0, 0, -1, LOCKFLAG_READONLY);
        const Mesh2d::Vertex* vertices = static_cast<const Mesh2d::Vertex*>(unit->GetLockedData()) + slot * 4;
        std::vector<Mesh2d::Vertex> quad(vertices, vertices + 4);
        unit->Unlock();
        return quad;
    }

    static const void* BufferOf(const RenderTarget& target) {
        // Copy records store the destination buffer, so comparing against each target's handle
        // buffer tells which target a copy wrote to.
        return static_cast<TextureHandle*>(target.GetTexture()->GetHandle())->buffer;
    }

    // A stage of -1 reads the state that is not tied to a combiner stage.
    static int Cached(RS::State id, int stage = -1) { return Graphics()->GetRenderState(id, stage).GetInt(); }

    // The number of combiner stages set when the first immediate quad was drawn.
    static int TevStagesAtFirstDraw() {
        // Keeps the last stage count set before the first GXBegin. The result is -1 if no count
        // was set before that draw, and -2 if nothing was drawn.
        int stages = -1;
        for (const HostGXRecord& record : HostGXGetLog()) {
            if (record.call == HOST_GX_GXSetNumTevStages) {
                stages = static_cast<int>(record.Int(0));
            } else if (record.call == HOST_GX_GXBegin) {
                return stages;
            }
        }
        return -2;
    }

    // The effect is allocated on the heap so that TearDown decides when its targets are released.
    GlowEffect* effect = new GlowEffect();
    GlowEffect& glow = *effect;
};

TEST_F(GlowEffectTest, ReadingSettingsCreatesTheTargetsAtHalfTheTextureSize) {
    EXPECT_FALSE(glow.IsCreated());
    EXPECT_TRUE(glow.IsSupported());
    ASSERT_TRUE(ReadSettings(glow, SETTINGS, "Glow"));
    EXPECT_TRUE(glow.IsCreated());
    // The TextureSize of 128 read from SETTINGS is stored halved, as 64.
    EXPECT_EQ(glow.textureSize, 64);
    EXPECT_EQ(glow.darkenStages, 3);
    EXPECT_FLOAT_EQ(glow.filterDistance, 2.0f);
    EXPECT_FLOAT_EQ(glow.overlayZ, 0.25f);
    EXPECT_FLOAT_EQ(glow.overlayColor.green, 0.5f);
    const RenderTarget* screen = Graphics()->GetRenderTarget();
    struct Expected {
        const RenderTarget* target;
        int width;
        int height;
        ImageFormat format;
    } targets[] = {{&glow.backupTarget, 64, 64, FORMAT_A8R8G8B8},
                   {&glow.glowTarget, screen->GetWidth() / 2, screen->GetHeight() / 2, FORMAT_R5G6B5},
                   {&glow.glowTarget2, 64, 64, FORMAT_R5G6B5},
                   {&glow.filterTarget, 64, 64, FORMAT_R5G6B5}};
    for (const Expected& expected : targets) {
        ASSERT_NE(expected.target->GetTexture(), nullptr);
        EXPECT_EQ(expected.target->GetWidth(), expected.width);
        EXPECT_EQ(expected.target->GetHeight(), expected.height);
        EXPECT_EQ(expected.target->GetTexture()->GetFormat(), expected.format);
    }
    // Writing the settings back gives the keys in the same order they were read.
    EXPECT_EQ(KeysOf(WriteSettings(glow, "Glow")),
              "TextureSize\nDarkenStages\nDarkenColor\nFilterSamples\nFilterAlphaBase\nFilterAlphaDecrease\n"
              "FilterDistance\nOverlayColor\nOverlayZ\n");
}

TEST_F(GlowEffectTest, TheTargetsGoWithTheEffect) {
    const int before = TextureManager::Instance()->Count();
    {
        GlowEffect effect;
        // Create makes four textures, and leaving the scope must release all four.
        effect.Create();
        EXPECT_EQ(TextureManager::Instance()->Count(), before + 4);
    }
    EXPECT_EQ(TextureManager::Instance()->Count(), before);
}

TEST_F(GlowEffectTest, CopyAndFilterBuildsTheOverlayInTheWorkSquare) {
    ASSERT_TRUE(ReadSettings(glow, SETTINGS, "Glow"));
    // The blend states are recorded first so the test can check that CopyAndFilter puts them back.
    const int blending = Cached(RS::ALPHA_BLENDING);
    const int source = Cached(RS::SOURCE_BLEND);
    const int destination = Cached(RS::DESTINATION_BLEND);
    HostGXClearLog();
    glow.CopyAndFilter();
    EXPECT_EQ(glow.GetOverlay(), glow.glowTarget2.GetTexture());

    const RenderTarget* screen = Graphics()->GetRenderTarget();
    const HostGXCopies& copies = HostGXGetCopies();
    ASSERT_EQ(copies.size(), 5u);
    // The copies are the backup of the work square, the whole screen into glowTarget, and then the
    // blur passes through glowTarget2, filterTarget and glowTarget2 again.
    const void* order[] = {BufferOf(glow.backupTarget), BufferOf(glow.glowTarget), BufferOf(glow.glowTarget2),
                           BufferOf(glow.filterTarget), BufferOf(glow.glowTarget2)};
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_TRUE(copies[i].toTexture) << i;
        EXPECT_EQ(copies[i].destination, order[i]) << i;
        // The blur's copies clear the square to black for the next additive pass.
        EXPECT_EQ(copies[i].clear, i >= 2 ? GX_TRUE : GX_FALSE) << i;
    }
    // source[2] and source[3] are the copied width and height. The backup takes only the 64-texel
    // square, while the second copy takes the full screen.
    EXPECT_EQ(copies[0].source[2], 64);
    EXPECT_EQ(copies[1].source[2], screen->GetWidth());
    EXPECT_EQ(copies[1].source[3], screen->GetHeight());
    EXPECT_EQ(copies[4].source[3], 64);

    // Darken, five samples across, five down, and the saved square put back.
    EXPECT_EQ(HostGXGetDraws().size(), 12u);
    // DarkenStages 3 in SETTINGS shows up as three combiner stages.
    EXPECT_EQ(TevStagesAtFirstDraw(), 3);
    // Slot 11 holds the twelfth quad, the restore. It is opaque white and ends at the square's
    // 64,64 corner.
    const std::vector<Mesh2d::Vertex> restored = Slot(11);
    EXPECT_TRUE(VectorNear(restored[2].position, Vector3(64, 64, 0), 0));
    EXPECT_EQ(restored[0].color, 0xFFFFFFFFu);
    EXPECT_FALSE(Render2d::Instance()->IsInBegin());
    EXPECT_EQ(Cached(RS::ALPHA_BLENDING), blending);
    EXPECT_EQ(Cached(RS::SOURCE_BLEND), source);
    EXPECT_EQ(Cached(RS::DESTINATION_BLEND), destination);
}

// Five samples at t = -2 ... 2: shifted by t x distance / width, alpha 0.5 - 0.07 t^2.
TEST_F(GlowEffectTest, TheFilterAddsShiftedFainterCopies) {
    Texture* texture = TextureManager::Instance()->Create(64, 64, FORMAT_R5G6B5, 1);
    // The horizontal pass and then the vertical pass fill ten consecutive slots, starting from
    // this one.
    const int first = Render2d::Instance()->GetCurrentQuad();
    glow.Filter(IRect(0, 0, 64, 64), texture, true, 5, 0.5f, 0.07f, 2.0f);
    glow.Filter(IRect(0, 0, 64, 64), texture, false, 5, 0.5f, 0.07f, 2.0f);
    for (int i = 0; i < 5; ++i) {
        const float t = static_cast<float>(i) - 2.0f;
        const float offset = t * 2.0f / 64.0f;
        // For i = 0, t = -2, so the offset is -4/64 = -0.0625 and the alpha is (0.5 - 0.28) x 255
        // = 56. For i = 2 the offset is 0 and the alpha is 127.
        const int alpha = static_cast<int>((0.5f - 0.07f * t * t) * 255.0f);
        const std::vector<Mesh2d::Vertex> across = Slot(first + i);
        EXPECT_NEAR(across[0].uvs.x, offset, 1e-6f) << i;
        EXPECT_NEAR(across[2].uvs.x, 1.0f + offset, 1e-6f) << i;
        EXPECT_NEAR(across[2].uvs.y, 1.0f, 1e-6f) << i;
        EXPECT_NEAR(static_cast<int>(across[0].color & 0xFF), alpha, 1) << i;
        // The colour packs white RGB in the high three bytes and the alpha in the low byte.
        EXPECT_EQ(across[0].color >> 8, 0xFFFFFFu) << i;
        const std::vector<Mesh2d::Vertex> down = Slot(first + 5 + i);
        EXPECT_NEAR(down[0].uvs.y, offset, 1e-6f) << i;
        EXPECT_NEAR(down[2].uvs.x, 1.0f, 1e-6f) << i;
    }
    texture->Release();
}

// More darkening stages than the combiner has use all of them and no more.
TEST_F(GlowEffectTest, DarkeningStagesStopAtTheLastCombinerStage) {
    Texture* texture = TextureManager::Instance()->Create(64, 64, FORMAT_R5G6B5, 1);
    HostGXClearLog();
    // Twelve stages are asked for, which is more than the combiner has, so the count is limited to
    // STAGE_COUNT.
    glow.Darken(IRect(0, 0, 64, 64), texture, 12, Color::WHITE);
    EXPECT_EQ(TevStagesAtFirstDraw(), RenderState::STAGE_COUNT);
    HostGXClearLog();
    glow.Darken(IRect(0, 0, 64, 64), texture, 1, Color::WHITE);
    EXPECT_EQ(TevStagesAtFirstDraw(), 1);
    texture->Release();
}

TEST_F(GlowEffectTest, TheOverlayFadesDownTheWholeScreen) {
    // Settings have not been read yet, so there are no targets and nothing is drawn.
    glow.RenderOverlay();
    EXPECT_TRUE(HostGXGetDraws().empty());

    ASSERT_TRUE(ReadSettings(glow, SETTINGS, "Glow"));
    glow.opacity = 0.5f;
    glow.CopyAndFilter();
    HostGXClearDraws();
    // The slot is noted before drawing so that the overlay quad can be read back afterwards.
    const int slot = Render2d::Instance()->GetCurrentQuad();
    glow.RenderOverlay();
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    const std::vector<Mesh2d::Vertex> quad = Slot(slot);
    const RenderTarget* screen = Graphics()->GetRenderTarget();
    // The bottom-right vertex covers the whole screen, at the depth given by OverlayZ 0.25.
    EXPECT_TRUE(VectorNear(quad[2].position,
                           Vector3(static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()), 0.25f),
                           0));
    // Orange at a quarter (opacity 0.5 x alpha 0.5) along the top, nothing along the bottom.
    EXPECT_EQ(quad[0].color, 0xFF7F003Fu);
    EXPECT_EQ(quad[1].color, 0xFF7F003Fu);
    EXPECT_EQ(quad[2].color, 0xFF7F0000u);
    EXPECT_EQ(quad[3].color, 0xFF7F0000u);
}

// ---- Damaged settings ------------------------------------------------------

TEST_F(GlowEffectTest, ATextureSizeTooSmallCreatesNothing) {
    // An unreadable size keeps the one before it.
    for (const char* size : {"1", "0", "-64", "small"}) {
        GlowEffect small;
        // Starting at 1 means the unreadable "small" leaves a size that is still too small.
        small.textureSize = 1;
        const std::string text = std::string("[GlowEffect] \"Glow\"\n{\n\"TextureSize\" ") + size + "\n}\n";
        ASSERT_TRUE(ReadSettings(small, text, "Glow"));
        EXPECT_FALSE(small.IsCreated()) << size;
        EXPECT_NE(Reports().find("too small"), std::string::npos) << size;
        HostGXClearCopies();
        // With no targets, CopyAndFilter copies nothing and leaves no overlay.
        small.CopyAndFilter();
        EXPECT_TRUE(HostGXGetCopies().empty()) << size;
        EXPECT_EQ(small.GetOverlay(), nullptr);
    }
}

TEST_F(GlowEffectTest, ATextureSizeBeyondTheDevicesLeavesTheGlowOffWithOneError) {
    GlowEffect huge;
    // A size of 100000 is halved to 50000, which the device cannot give.
    ASSERT_TRUE(ReadSettings(huge, "[GlowEffect] \"Glow\"\n{\n\"TextureSize\" 100000\n}\n", "Glow"));
    EXPECT_FALSE(huge.IsCreated());
    const std::string reports = Reports();
    EXPECT_NE(reports.find("***ERROR: GlowEffect: no render targets of 50000 texels"), std::string::npos);
    EXPECT_EQ(TextureManager::Instance()->Count(), 1);  // only the half-screen target fits
    HostGXClearCopies();
    // Running several frames shows that the failed creation is not retried and reported again.
    for (int frame = 0; frame < 3; ++frame) {
        huge.CopyAndFilter();
    }
    EXPECT_TRUE(HostGXGetCopies().empty());
    EXPECT_EQ(huge.GetOverlay(), nullptr);
    EXPECT_EQ(Reports(), "");  // not tried again every frame
}

}  // namespace
