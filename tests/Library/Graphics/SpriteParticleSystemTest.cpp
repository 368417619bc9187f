/*
 * Checks how a SpriteParticleSystem draws each live particle as one sprite through SpriteManager,
 * and how a ProgressParticleEffect moves its system's emitter from a start point to a target.
 * SetUp starts the graphics and sprite managers and seeds Random, which TearDown reseeds to 1.
 * Prepare fixes life, angle, size and size change with constant emitters and removes gravity
 * before Create. RenderSprites wraps one Render in a BeginRender and EndRender pair, and
 * DrawnVertexCount sums the recorded draws' indices, 6 per sprite.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/GXHost.h"
#include "DiscTest.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/SpriteParticleSystem.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Math/Random.h"
#include "SettingsText.h"
#include "SpriteDraws.h"

namespace {

class SpriteParticleSystemTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Files()->SetShortcut("<CP>", "common");
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        ASSERT_TRUE(SpriteManager::Instance()->Init());
        // A fixed seed makes any random emitter draws repeat from run to run.
        Random::Seed(9);
        HostGXClearDraws();
        Reports();
    }
    void TearDown() override {
        Random::Seed(1);
        DiscTest::TearDown();
    }

    // A created system whose particles live `life` seconds at rest, unturned, of edge 10.
    static void Prepare(SpriteParticleSystem& system, int particles, float life) {
        system.maxParticles = particles;
        system.lifeTimeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(life));
        system.angleEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.0f));
        system.sizeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(10.0f));
        system.deltaSizeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.0f));
        system.gravity = Vector3::ZERO;
        system.Create();
    }

    static int DrawnVertexCount() {
        int count = 0;
        for (const HostGXDraw& draw : HostGXGetDraws()) {
            count += draw.vertexCount;
        }
        return count;
    }

    static void RenderSprites(ParticleSystem& system) {
        SpriteManager::Instance()->BeginRender();
        system.Render();
        SpriteManager::Instance()->EndRender();
    }
};

TEST_F(SpriteParticleSystemTest, EachLiveParticleIsOneSpriteOfTheBatch) {
    SpriteParticleSystem system;
    Prepare(system, 8, 2.0f);
    const Vector2 places[3] = {{100, 100}, {200, 150}, {300, 400}};
    for (const Vector2& place : places) {
        system.SetPosition(place);
        // Each particle is born where the emitter is when CreateParticle runs.
        ASSERT_NE(system.CreateParticle(), nullptr);
    }
    RenderSprites(system);
    EXPECT_EQ(DrawnVertexCount(), 3 * 6);
    // Newest first, centred on its particle, its edge the particle's size.
    const Mesh2d::Vertex topLeft = SpriteBufferVertex(0);
    const Mesh2d::Vertex bottomRight = SpriteBufferVertex(2);
    // The newest particle sits at (300, 400) with edge 10, so its corners run from 300 - 5 = 295
    // to 305 and 395 to 405; vertex 2 is opposite vertex 0.
    EXPECT_FLOAT_EQ(topLeft.position.x, 295.0f);
    EXPECT_FLOAT_EQ(topLeft.position.y, 395.0f);
    EXPECT_FLOAT_EQ(bottomRight.position.x, 305.0f);
    EXPECT_FLOAT_EQ(bottomRight.position.y, 405.0f);
    // Vertex 8 is the first corner of the third sprite, the oldest particle at x 100, so 100 - 5 =
    // 95.
    EXPECT_FLOAT_EQ(SpriteBufferVertex(8).position.x, 95.0f);
}

TEST_F(SpriteParticleSystemTest, RelativePositionsFollowTheEmitter) {
    SpriteParticleSystem system;
    Prepare(system, 2, 2.0f);
    system.hasAbsolutePosition = false;
    // A box emitter of zero extent places the particle exactly on the emitter, and with relative
    // positions that offset is kept from wherever the emitter is at draw time.
    system.positionEmitter.Set(VectorEmitterFactory::CreateBoxEmitter(Vector3::ZERO, Vector3::ZERO));
    system.SetPosition(Vector2(50, 60));
    ASSERT_NE(system.CreateParticle(), nullptr);
    system.SetPosition(Vector2(400, 300));
    RenderSprites(system);
    // Born at (50, 60) and drawn at that plus the emitter's position now.
    EXPECT_FLOAT_EQ(SpriteBufferVertex(0).position.x, 445.0f);
    EXPECT_FLOAT_EQ(SpriteBufferVertex(0).position.y, 355.0f);
}

TEST_F(SpriteParticleSystemTest, HalfwayThroughItsLifeAParticleShowsEntry127) {
    SpriteParticleSystem system;
    Prepare(system, 2, 2.0f);
    for (int i = 0; i < ParticleSystem::COLOR_TABLE_SIZE; ++i) {
        // Entry i has red i and green 255 - i, so the entry shown can be read from either channel.
        system.colorTable[i] = Color(i, 255 - i, 0, 255);
    }
    ASSERT_NE(system.CreateParticle(), nullptr);
    // One second of a 2-second life is halfway, and the particle shows entry 127, red 127 and
    // green 128, both in the sprite and packed into its buffer vertex.
    system.Update(1.0f);
    RenderSprites(system);
    const Color shown = system.particleSprite->GetColor(0);
    EXPECT_FLOAT_EQ(shown.red, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(shown.green, 128.0f / 255.0f);
    EXPECT_EQ(SpriteBufferVertex(0).color, PackVertexColor(Color(127, 128, 0, 255)));
}

TEST_F(SpriteParticleSystemTest, NoParticlesDrawNothing) {
    SpriteParticleSystem system;
    Prepare(system, 0, 2.0f);
    // Generation is on, but a cap of zero lets Update create nothing, so no draw is made.
    system.doGenerateParticles = true;
    system.Update(1.0f);
    RenderSprites(system);
    EXPECT_EQ(DrawnVertexCount(), 0);
}

TEST_F(SpriteParticleSystemTest, SettingsCarryTheSpriteAndItsBlending) {
    SpriteParticleSystem source;
    source.maxParticles = 12;
    source.blendSrc = RenderState::BLEND_ONE;
    source.blendDest = RenderState::BLEND_ONE;
    // KeysOf lists the written keys one per line, so each find checks neighbours in order; no
    // Particle Texture key is written.
    const std::string text = WriteSettings(source, "sparkles");
    const std::string keys = KeysOf(text);
    EXPECT_NE(keys.find("FadeOut Color End\nIsVisible\n"), std::string::npos) << keys;
    EXPECT_EQ(keys.find("Particle Texture"), std::string::npos);
    EXPECT_NE(keys.find("Source\nDest\nZ Write\n"), std::string::npos);

    SpriteParticleSystem target;
    // Reading back initialises the target and puts the source and destination blend into its
    // sprite material's render states.
    ReadSettings(target, text, "sparkles");
    EXPECT_TRUE(target.IsInitialized());
    EXPECT_EQ(target.maxParticles, 12);
    const RenderStates& blend = target.particleSprite->GetMaterial().GetRenderStates();
    ASSERT_NE(blend.Find(RenderState::SOURCE_BLEND, -1), nullptr);
    EXPECT_EQ(blend.Find(RenderState::SOURCE_BLEND, -1)->GetInt(), RenderState::BLEND_ONE);
    EXPECT_EQ(blend.Find(RenderState::DESTINATION_BLEND, -1)->GetInt(), RenderState::BLEND_ONE);
}

// ---- The progress effect ---------------------------------------------------

class ProgressParticleEffectTest : public SpriteParticleSystemTest {
protected:
    static Vector2 Emitter(const ProgressParticleEffect& effect) {
        const Vector3& position = effect.particleSystem->positionEmitter->position;
        return Vector2(position.x, position.y);
    }
};

TEST_F(ProgressParticleEffectTest, WaitsMovesAndArrivesOnce) {
    ProgressParticleEffect effect;
    Prepare(*effect.particleSystem, 64, 0.75f);
    EXPECT_TRUE(effect.IsIdle());
    effect.Start(Vector2(100, 50));
    EXPECT_TRUE(effect.particleSystem->doGenerateParticles);
    std::vector<Vector2> path;
    for (int step = 0; step < 12; ++step) {
        effect.Update(0.5f);
        path.push_back(Emitter(effect));
        EXPECT_FALSE(effect.CheckAndResetParticlesArrived()) << step;
    }
    // Held at the start for 2 s, then eased along the path to the target at 6 s.
    EXPECT_EQ(path[3].x, 800.0f);
    EXPECT_EQ(path[3].y, 600.0f);
    EXPECT_GT(path[5].x, 100.0f);
    EXPECT_LT(path[5].x, 800.0f);
    EXPECT_FLOAT_EQ(path[11].x, 100.0f);
    EXPECT_FLOAT_EQ(path[11].y, 50.0f);
    EXPECT_TRUE(effect.AreAnyParticlesVisible());
    // Arrival is reported on the update after the emitter reaches the target, at 6.5 s: generation
    // stops, and CheckAndResetParticlesArrived returns true once and then false.
    effect.Update(0.5f);
    EXPECT_FALSE(effect.particleSystem->doGenerateParticles);
    EXPECT_TRUE(effect.CheckAndResetParticlesArrived());
    EXPECT_FALSE(effect.CheckAndResetParticlesArrived());
    // The last particles run out while the effect is idle.
    for (int step = 0; step < 4; ++step) {
        // Four more 0.5 s steps outlast the 0.75 s particle life.
        effect.Update(0.5f);
    }
    EXPECT_FALSE(effect.AreAnyParticlesVisible());
    EXPECT_FALSE(effect.CheckAndResetParticlesArrived());
}

TEST_F(ProgressParticleEffectTest, StopFreezesTheEmitterAndClearsTheFlag) {
    ProgressParticleEffect effect;
    Prepare(*effect.particleSystem, 64, 10.0f);
    effect.Start(Vector2(0, 0));
    for (int step = 0; step < 6; ++step) {
        effect.Update(0.5f);
    }
    const Vector2 frozen = Emitter(effect);
    // The flag is set by hand so the check below shows Stop clearing it.
    effect.particlesArrived = true;
    effect.Stop();
    EXPECT_FALSE(effect.particleSystem->doGenerateParticles);
    EXPECT_FALSE(effect.CheckAndResetParticlesArrived());
    const int live = effect.particleSystem->GetParticleCount();
    ASSERT_GT(live, 0);
    // With a 10 s life and generation off, another 0.5 s neither adds nor ends particles, and the
    // emitter stays where Stop left it.
    effect.Update(0.5f);
    EXPECT_EQ(Emitter(effect).x, frozen.x);
    EXPECT_EQ(Emitter(effect).y, frozen.y);
    EXPECT_EQ(effect.particleSystem->GetParticleCount(), live);
    SpriteManager::Instance()->BeginRender();
    effect.Render();
    SpriteManager::Instance()->EndRender();
    // Every live particle is still drawn after Stop, 6 indices each.
    EXPECT_EQ(DrawnVertexCount(), live * 6);
    EXPECT_FALSE(effect.CheckAndResetParticlesArrived());
}

TEST_F(ProgressParticleEffectTest, ReadingLeavesTheEffectIdle) {
    ProgressParticleEffect effect;
    // Start runs before reading so the checks show ReadSettings leaving the effect idle.
    effect.Start();
    ReadSettings(effect,
                 "[ProgressParticleEffect] \"fx\"\n{\n\"Start Position\" 10 20\n\"Wait Time\" 1\n\"Move Time\" 3\n"
                 "[ParticleSystem] \"Particle System\"\n{\n\"Generate Particles\" 1\n\"maxParticles\" 5\n}\n}\n",
                 "fx");
    EXPECT_EQ(effect.startPosition.x, 10.0f);
    EXPECT_EQ(effect.moveTime, 3.0f);
    // currentTime reads 5, past the 1 s wait plus the 3 s move, and generation stays off although
    // the nested text sets Generate Particles to 1.
    EXPECT_EQ(effect.currentTime, 5.0f);
    EXPECT_TRUE(effect.IsIdle());
    EXPECT_FALSE(effect.particleSystem->doGenerateParticles);
    EXPECT_EQ(effect.particleSystem->maxParticles, 5);
    // Position 0 means the effect's own keys come first, then its particle system's.
    EXPECT_EQ(KeysOf(WriteSettings(effect, "fx")).find("Start Position\nWait Time\nMove Time\nGenerate Particles\n"), 0u);
}

}  // namespace
