/*
 * Tests the particle pool of ParticleSystem by driving its emitters, Create, CreateParticle,
 * Update and Render, then reading back counts, the active list, the colour table, the locked
 * vertex unit and the host's recorded draws. Emitters and flags are set before Create, which
 * builds the pool; a later Create or a settings read rebuilds it. The fixture starts the graphics
 * manager, seeds Random with 3, clears the recorded draws and drains Reports, so each test sees
 * only its own output. The settings tests round-trip a system through WriteSettings and
 * ReadSettings and check that the pool is recreated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Random.h"
#include "Library/ParticleSystem/ParticleSystem.h"
#include "SettingsText.h"

namespace {

class ParticleSystemTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        // A fixed seed keeps every random emitter draw the same from run to run.
        Random::Seed(3);
        HostGXClearDraws();
        // Draining Reports here means a later find() only matches warnings raised inside the test.
        Reports();
    }
    void TearDown() override {
        // Reseeding with 1 leaves the generator in a known state whatever number of draws this
        // test made.
        Random::Seed(1);
        HostTest::TearDown();
    }

    // A system whose particles live `life` seconds, born at the origin at rest, unturned.
    static void Steady(ParticleSystem& system, float life) {
        system.lifeTimeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(life));
        system.angleEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.0f));
        system.deltaSizeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.0f));
        // With zero gravity a particle's position changes only through its velocity emitter's
        // value.
        system.gravity = Vector3::ZERO;
    }

    static void EmitAt(ParticleSystem& system, const Vector3& position) {
        // The point emitter pins the birth position; ASSERT_NE in this void helper ends only the
        // helper, so the caller goes on after a failed emit.
        system.positionEmitter.Set(VectorEmitterFactory::CreatePointEmitter(position));
        ASSERT_NE(system.CreateParticle(), nullptr);
    }

    // The quads of the particle mesh as drawn, `count` of them.
    static std::vector<ParticleSystem::VertexFormat> DrawnVertices(ParticleSystem& system, int count) {
        VertexUnit* unit = system.GetParticleMesh()->GetVertexUnit();
        // Four vertices per quad; the count is widened to size_t before the multiply.
        std::vector<ParticleSystem::VertexFormat> vertices(static_cast<size_t>(count) * 4);
        unit->Lock(0, 0, -1, LOCKFLAG_READONLY);
        // The bytes are copied raw while the unit is locked, so only the first count quads written
        // by Render are meaningful.
        std::memcpy(vertices.data(), unit->GetLockedData(), vertices.size() * sizeof(vertices[0]));
        // Unlock follows the copy; the vector is filled, so the buffer is no longer needed.
        unit->Unlock();
        return vertices;
    }
};

// Lifetime 100 means no particle dies in the 0.6 s run, so counts only grow.
TEST_F(ParticleSystemTest, EmitsOneOnTheFirstUpdateThenAtItsRate) {
    ParticleSystem system(100, "");
    Steady(system, 100.0f);
    system.doGenerateParticles = true;
    system.Create();
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        system.Update(0.1f);
        counts.push_back(system.GetParticleCount());
    }
    // The first Update emits one at once; after that the count rises by one every second 0.1 s
    // step, one particle per 0.2 s at the default rate.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST_F(ParticleSystemTest, APoolNeverGrows) {
    ParticleSystem system(10, "");
    Steady(system, 5.0f);
    system.Create();
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        // Twelve requests against a pool of ten: the last two find no free slot and get nullptr.
        refused += system.CreateParticle() == nullptr;
    }
    EXPECT_EQ(system.GetParticleCount(), 10);
    EXPECT_EQ(refused, 2);
    int listed = 0;
    // Walking the next links checks that the list and GetParticleCount agree on the ten live
    // particles.
    for (Particle* p = system.GetActiveList(); p; p = p->next) {
        ++listed;
    }
    EXPECT_EQ(listed, 10);
}

TEST_F(ParticleSystemTest, AHugeRateCostsNoMoreThanThePool) {
    ParticleSystem system(8, "");
    Steady(system, 5.0f);
    // A rate of 1e30 per second owes far more particles in 0.1 s than the pool of 8 holds.
    system.emitterSpeed = 1e30f;
    system.doGenerateParticles = true;
    system.Create();
    system.Update(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 8);
    // emitterTime ends at or below zero, so the emissions the full pool could not take are not
    // carried into later updates.
    EXPECT_LE(system.emitterTime, 0.0f);
}

TEST_F(ParticleSystemTest, ParticlesMoveWithTheVelocityBeforeEachStepsGravity) {
    ParticleSystem system(4, "");
    Steady(system, 1.0f);
    // Velocity (1,0,0) and gravity (0,-1,0) over five 0.1 s steps: x = 5 × 0.1 = 0.5.
    system.velocityEmitter.Set(VectorEmitterFactory::CreatePointEmitter(Vector3(1, 0, 0)));
    system.gravity = Vector3(0, -1, 0);
    system.Create();
    EmitAt(system, Vector3::ZERO);
    for (int i = 0; i < 5; ++i) {
        system.Update(0.1f);
    }
    const Particle* p = system.GetActiveList();
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->position.x, 0.5f, 1e-5f);
    // Position uses the velocity before that step's gravity: y = −0.1 × (0 + 0.1 + 0.2 + 0.3 +
    // 0.4) = −0.1; adding gravity first would give −0.15.
    EXPECT_NEAR(p->position.y, -0.1f, 1e-5f);
}

TEST_F(ParticleSystemTest, AParticleDiesOnTheUpdateThatEndsItsLife) {
    ParticleSystem system(4, "");
    Steady(system, 0.5f);
    system.Create();
    EmitAt(system, Vector3::ZERO);
    // Timer 0.5 goes to 0.25; the particle is still alive.
    system.Update(0.25f);
    EXPECT_EQ(system.GetParticleCount(), 1);
    system.Update(0.25f);
    // The second step brings the timer to exactly 0, and reaching zero kills it on that Update.
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_EQ(system.GetActiveList(), nullptr);
    // Its slot is free again.
    EXPECT_NE(system.CreateParticle(), nullptr);
}

TEST_F(ParticleSystemTest, OlderParticlesAdvanceWhenTheNewestDies) {
    ParticleSystem system(4, "");
    Steady(system, 10.0f);
    system.velocityEmitter.Set(VectorEmitterFactory::CreatePointEmitter(Vector3(0, 0, 2)));
    system.Create();
    EmitAt(system, Vector3::ZERO);
    // Only the second particle gets the 0.1 s life; the first keeps the 10 s it was born with.
    system.lifeTimeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.1f));
    EmitAt(system, Vector3::ZERO);
    // The newest particle, at the head of the active list, dies in this step; the older one after
    // it must still be stepped.
    system.Update(0.25f);
    ASSERT_EQ(system.GetParticleCount(), 1);
    const Particle* older = system.GetActiveList();
    EXPECT_FLOAT_EQ(older->timer, 9.75f);
    // 10 − 0.25 = 9.75 left, and z moved 2 × 0.25 = 0.5.
    EXPECT_FLOAT_EQ(older->position.z, 0.5f);
}

TEST_F(ParticleSystemTest, ANonPositiveLifeIsRefusedAndFreedAtTheNextUpdate) {
    ParticleSystem system(2, "");
    Steady(system, 0.0f);
    system.Create();
    // A zero life makes CreateParticle return nullptr, yet the slot stays taken until the next
    // Update frees it.
    EXPECT_EQ(system.CreateParticle(), nullptr);
    EXPECT_EQ(system.GetParticleCount(), 1);
    system.Update(0.1f);
    EXPECT_EQ(system.GetParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmittersAreDrawnInTheirFixedOrder) {
    ParticleSystem system(2, "");
    system.lifeTimeEmitter.Set(FloatEmitterFactory::CreateLinearEmitter(10.0f, 1.0f));
    system.positionEmitter.Set(VectorEmitterFactory::CreateBoxEmitter(Vector3::ZERO, Vector3(1, 1, 1)));
    system.velocityEmitter.Set(VectorEmitterFactory::CreateBoxEmitter(Vector3::ZERO, Vector3(1, 1, 1)));
    system.angleEmitter.Set(FloatEmitterFactory::CreateLinearEmitter(0.0f, 1.0f));
    system.deltaAngleEmitter.Set(FloatEmitterFactory::CreateLinearEmitter(0.0f, 1.0f));
    system.sizeEmitter.Set(FloatEmitterFactory::CreateLinearEmitter(1.0f, 0.5f));
    system.deltaSizeEmitter.Set(FloatEmitterFactory::CreateLinearEmitter(0.0f, 1.0f));
    system.Create();
    // Seeding 42, drawing eleven symmetric values, then reseeding 42 lets the particle's draws be
    // predicted one by one.
    Random::Seed(42);
    float r[11];
    for (float& value : r) {
        value = Random::FloatSymmetric();
    }
    Random::Seed(42);
    const Particle* p = system.CreateParticle();
    ASSERT_NE(p, nullptr);
    // A linear emitter gives base + variance × draw, so lifeTime = 10 + 1 × r[0]; draw order is
    // life, position xyz, velocity xyz, angle, deltaAngle, size, deltaSize.
    EXPECT_FLOAT_EQ(p->lifeTime, 10.0f + r[0]);
    // The timer starts equal to the lifetime drawn for it.
    EXPECT_FLOAT_EQ(p->timer, 10.0f + r[0]);
    EXPECT_FLOAT_EQ(p->position.x, r[1]);
    EXPECT_FLOAT_EQ(p->position.y, r[2]);
    EXPECT_FLOAT_EQ(p->position.z, r[3]);
    EXPECT_FLOAT_EQ(p->velocity.x, r[4]);
    EXPECT_FLOAT_EQ(p->velocity.z, r[6]);
    EXPECT_FLOAT_EQ(p->angle, r[7]);
    EXPECT_FLOAT_EQ(p->deltaAngle, r[8]);
    // Size uses base 1 and variance 0.5, so a draw of r[9] = 0.4 would give 1.2.
    EXPECT_FLOAT_EQ(p->size, 1.0f + 0.5f * r[9]);
    EXPECT_FLOAT_EQ(p->deltaSize, r[10]);
}

TEST_F(ParticleSystemTest, AbsolutePositionsAreBornThroughTheMatrix) {
    ParticleSystem system(2, "");
    Steady(system, 10.0f);
    // A zero size collapses the quad's four corners onto the particle centre, so vertex 0 equals
    // the centre.
    system.sizeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.0f));
    system.velocityEmitter.Set(VectorEmitterFactory::CreatePointEmitter(Vector3(1, 0, 0)));
    Matrix4 placement;
    // A quarter turn about Y moves the x axis onto z, so the test compares x and z only.
    placement.SetRotation(Matrix3::CreateRotationY(Math::HALF_PI));
    placement.SetTranslation(10, 0, 0);
    system.SetMatrix(placement);
    system.Create();
    EmitAt(system, Vector3(1, 0, 0));
    const Particle* p = system.GetActiveList();
    // With absolute positions the birth point goes through the whole matrix, rotation and
    // translation.
    const Vector3 expectedPosition = placement * Vector3(1, 0, 0);
    // Velocity takes the rotation only, so its length stays 1.
    const Vector3 expectedVelocity = placement.GetRotation() * Vector3(1, 0, 0);
    EXPECT_NEAR(p->position.x, expectedPosition.x, 1e-5f);
    EXPECT_NEAR(p->position.z, expectedPosition.z, 1e-5f);
    EXPECT_NEAR(p->velocity.x, expectedVelocity.x, 1e-5f);
    EXPECT_NEAR(p->velocity.z, expectedVelocity.z, 1e-5f);
    // |z| = 1 shows the rotation really moved the velocity from x onto z, whichever sign the
    // convention gives.
    EXPECT_NEAR(std::fabs(p->velocity.z), 1.0f, 1e-5f);

    // Without absolute positions the particle stays local and the matrix places its quad.
    system.hasAbsolutePosition = false;
    // MoveAllParticles shifts the particle already alive by −100 in y; the one emitted next is not
    // moved.
    system.MoveAllParticles(Vector3(0, -100, 0));
    EmitAt(system, Vector3(1, 0, 0));
    // Without absolute positions the new particle keeps its local birth point.
    EXPECT_EQ(system.GetActiveList()->position.x, 1.0f);
    system.Render();
    const std::vector<ParticleSystem::VertexFormat> quads = DrawnVertices(system, 2);
    // quads[0] is the newest particle; Render places its local centre through the matrix, landing
    // on the earlier world position.
    EXPECT_NEAR(quads[0].position[0], expectedPosition.x, 1e-4f);
    EXPECT_NEAR(quads[0].position[2], expectedPosition.z, 1e-4f);
    // The older particle's y stays −100, since neither the Y rotation nor the x translation
    // changes y.
    EXPECT_NEAR(quads[4].position[1], -100.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ColourTableFollowsTheFourKeys) {
    ParticleSystem system(1, "");
    // Fades take the first and last quarter of the life; the table runs from index 255 at birth to
    // 0 at death.
    system.fadeInTimeFactor = 0.25f;
    system.fadeOutTimeFactor = 0.25f;
    system.SetColor(0, Color(1.0f, 0.0f, 0.0f, 1.0f));
    system.SetColor(1, Color::WHITE);
    system.SetColor(2, Color::WHITE);
    system.SetColor(3, Color(1.0f, 1.0f, 1.0f, 0.0f));
    system.CommitColorChanges();
    // 10 % of the life: 41 % of the way from red to white.
    EXPECT_FLOAT_EQ(system.colorTable[229].red, 1.0f);
    // Index 229 is 26/255 ≈ 10.2 % into the life, 0.102 / 0.25 ≈ 0.41 of the fade-in from red to
    // white.
    EXPECT_NEAR(system.colorTable[229].green, 0.41f, 0.01f);
    EXPECT_FLOAT_EQ(system.colorTable[229].alpha, 1.0f);
    // 90 % of the life.
    EXPECT_NEAR(system.colorTable[25].alpha, 0.39f, 0.01f);
    // Index 255 is key 0 itself (pure red), and index 0 is key 3 (alpha 0).
    EXPECT_FLOAT_EQ(system.colorTable[255].green, 0.0f);
    EXPECT_FLOAT_EQ(system.colorTable[0].alpha, 0.0f);
}

TEST_F(ParticleSystemTest, WithoutFadesTheLifeRunsFromKeyOneToKeyTwo) {
    ParticleSystem system(1, "");
    system.SetColor(0, Color(1.0f, 0.0f, 0.0f));
    system.SetColor(1, Color(0.0f, 1.0f, 0.0f));
    system.SetColor(2, Color(0.0f, 0.0f, 1.0f));
    system.SetColor(3, Color(1.0f, 1.0f, 0.0f));
    system.CommitColorChanges();
    for (int i = 0; i < ParticleSystem::COLOR_TABLE_SIZE; ++i) {
        // Only keys 0 and 3 have red, and neither is used without fades, so red is zero in every
        // entry.
        ASSERT_EQ(system.colorTable[i].red, 0.0f) << i;
    }
    // Birth is key 1 (green) and death is key 2 (blue).
    EXPECT_EQ(system.colorTable[255].green, 1.0f);
    EXPECT_EQ(system.colorTable[0].blue, 1.0f);
}

TEST_F(ParticleSystemTest, EachLiveParticleFillsNinetySixBytes) {
    ParticleSystem system(4, "");
    Steady(system, 2.0f);
    system.sizeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.5f));
    // Key 1 colours a newborn particle when there are no fades; its components are given as bytes.
    system.SetColor(1, Color(255, 128, 64, 32));
    system.Create();
    EmitAt(system, Vector3(1, 2, 3));
    EmitAt(system, Vector3(5, 5, 5));
    system.Render();
    const std::vector<ParticleSystem::VertexFormat> quads = DrawnVertices(system, 2);
    // Newest first; corners right, up, left, down of the centre.
    const float corners[4][3] = {{5.5f, 5, 5}, {5, 5.5f, 5}, {4.5f, 5, 5}, {5, 4.5f, 5}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(quads[c].position[k], corners[c][k]) << c;
        }
        EXPECT_EQ(quads[c].uv[0], uvs[c][0]);
        EXPECT_EQ(quads[c].uv[1], uvs[c][1]);
        const unsigned char rgba[4] = {255, 128, 64, 32};
        // The vertex colour is the key's four bytes in red, green, blue, alpha order.
        EXPECT_EQ(std::memcmp(quads[c].color, rgba, 4), 0);
    }
    // quads[4] is the older particle's first corner: 1 + 0.5.
    EXPECT_FLOAT_EQ(quads[4].position[0], 1.5f);
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    // Both particles go in one draw; 12 vertices is six per live particle.
    EXPECT_EQ(HostGXGetDraws()[0].vertexCount, 12);
}

TEST_F(ParticleSystemTest, RenderInverseDrawsTheOldestFirst) {
    for (bool inverse : {false, true}) {
        ParticleSystem system(4, "");
        Steady(system, 2.0f);
        // Zero size puts every vertex at its particle's centre, so x tells which particle a quad
        // belongs to.
        system.sizeEmitter.Set(FloatEmitterFactory::CreateConstantEmitter(0.0f));
        system.doInverseRender = inverse;
        system.Create();
        EmitAt(system, Vector3(1, 0, 0));
        EmitAt(system, Vector3(2, 0, 0));
        EmitAt(system, Vector3(3, 0, 0));
        // An Update of 0 runs the step without ageing anything before Render.
        system.Update(0.0f);
        system.Render();
        const std::vector<ParticleSystem::VertexFormat> quads = DrawnVertices(system, 3);
        EXPECT_EQ(quads[0].position[0], inverse ? 1.0f : 3.0f);
        // quads[0] is the first quad drawn and quads[8] the third.
        EXPECT_EQ(quads[8].position[0], inverse ? 3.0f : 1.0f);
    }
}

TEST_F(ParticleSystemTest, RenderLeavesTheStatesAsItFoundThem) {
    ParticleSystem system(4, "");
    Steady(system, 2.0f);
    system.Create();
    GraphicsManager* graphics = GraphicsManager::Instance();
    // The manager's ZWRITE and CULLING are set to 1 before Render so that the restore can be seen.
    graphics->ApplyState(RenderState(RenderState::ZWRITE, 1, -1), false);
    graphics->ApplyState(RenderState(RenderState::CULLING, 1, -1), false);
    EmitAt(system, Vector3::ZERO);
    system.Render();
    EXPECT_EQ(graphics->GetRenderState(RenderState::ZWRITE, -1).GetInt(), 1);
    EXPECT_EQ(graphics->GetRenderState(RenderState::CULLING, -1).GetInt(), 1);
    const RenderStates& states = system.GetRenderStates();
    // The system's own set turns depth writes off, blends by source alpha and culls with mode 2;
    // these differ from the manager's values above.
    EXPECT_EQ(states.Find(RenderState::ZWRITE, -1)->GetInt(), 0);
    EXPECT_EQ(states.Find(RenderState::SOURCE_BLEND, -1)->GetInt(), RenderState::BLEND_SOURCEALPHA);
    EXPECT_EQ(states.Find(RenderState::CULLING, -1)->GetInt(), 2);
}

TEST_F(ParticleSystemTest, NothingIsDrawnWithoutLiveParticles) {
    ParticleSystem system(4, "");
    system.Create();
    system.Render();
    // With no live particle Render issues no draw call.
    EXPECT_TRUE(HostGXGetDraws().empty());
}

TEST_F(ParticleSystemTest, PoolSizesOutsideTheIndexRangeAreHeld) {
    struct Case {
        int asked, kept;
        bool warned;
    };
    // Requests are clamped to 0 … 16384; a warning appears only when the value had to change.
    for (const Case& c : {Case{20000, 16384, true}, Case{-5, 0, true}, Case{16384, 16384, false}, Case{0, 0, false}}) {
        ParticleSystem system(c.asked, "");
        system.Create();
        EXPECT_EQ(system.maxParticles, c.kept);
        // Each case reads Reports once, so the earlier warning from the 20000 case does not reach
        // the 16384 case.
        EXPECT_EQ(Reports().find("***WARNING: ParticleSystem: maxParticles") != std::string::npos, c.warned);
        // A clamped or empty pool still counts as initialised.
        EXPECT_TRUE(system.IsInitialized());
    }
}

TEST_F(ParticleSystemTest, ASystemOfNoParticlesNeverRuns) {
    ParticleSystem system(0, "");
    system.doGenerateParticles = true;
    system.Create();
    system.Update(1.0f);
    system.Render();
    EXPECT_EQ(system.CreateParticle(), nullptr);
    // A zero pool gets no mesh, so Update and Render have nothing to work on.
    EXPECT_EQ(system.GetParticleMesh(), nullptr);
    EXPECT_TRUE(HostGXGetDraws().empty());
}

TEST_F(ParticleSystemTest, CreateAgainStartsAFreshPool) {
    ParticleSystem system(4, "");
    Steady(system, 2.0f);
    system.Create();
    EmitAt(system, Vector3::ZERO);
    system.maxParticles = 6;
    // The second Create uses the new maxParticles and drops the particle alive from the first
    // pool.
    system.Create();
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_EQ(system.GetActiveList(), nullptr);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(system.CreateParticle(), nullptr);
    }
    system.Destroy();
    EXPECT_FALSE(system.IsInitialized());
    // Destroy on a system that is no longer initialised must be harmless.
    system.Destroy();
}

TEST_F(ParticleSystemTest, SettingsRoundTripAndRecreateTheSystem) {
    ParticleSystem source(4, "");
    source.doGenerateParticles = true;
    source.maxParticles = 33;
    source.emitterSpeed = 7.5f;
    source.gravity = Vector3(0, -2, 0);
    source.blendDest = RenderState::BLEND_ONE;
    source.doInverseRender = true;
    source.useOwnRotation = true;
    source.particleOrientation = Matrix3::CreateRotationZ(0.5f);
    source.SetColor(3, Color(0.0f, 0.0f, 1.0f, 0.5f));
    source.sizeEmitter.Set(FloatEmitterFactory::CreateLinearEmitter(2.0f, 1.0f));
    const std::string text = WriteSettings(source, "fx");
    // Nested emitter and colour blocks flatten into this key order; Particle Rotation is present
    // because useOwnRotation is on.
    EXPECT_EQ(KeysOf(text),
              "Generate Particles\nmaxParticles\nemitter\nType\nPosition\nType\nPosition\nType\nBase Value\nVariance\n"
              "Type\nValue\nType\nBase Value\nVariance\nType\nValue\nType\nBase Value\nVariance\ngravity\n"
              "fadeInTimeFactor\nfadeOutTimeFactor\nFadeIn Color Begin\nFadeIn Color End\nFadeOut Color Begin\n"
              "FadeOut Color End\nParticle Texture\nSource\nDest\nZ Write\nZ Test\nabsolutePosition\n"
              "Use Own Rotation\nRender Inverse\nParticle Rotation\nShow debug position\n");

    // The target starts with an empty pool; ReadSettings must rebuild it at 33.
    ParticleSystem target(0, "");
    ASSERT_TRUE(ReadSettings(target, text, "fx"));
    EXPECT_TRUE(target.IsInitialized());
    EXPECT_EQ(target.maxParticles, 33);
    EXPECT_EQ(target.emitterSpeed, 7.5f);
    EXPECT_EQ(target.gravity.y, -2.0f);
    EXPECT_EQ(target.blendDest, RenderState::BLEND_ONE);
    EXPECT_TRUE(target.doInverseRender);
    // One entry of the 3×3 matrix stands for the rotation being read back.
    EXPECT_NEAR(target.particleOrientation.entry[1], source.particleOrientation.entry[1], 1e-5f);
    // GetType 1 is what the linear emitter written for size reports.
    EXPECT_EQ(target.sizeEmitter->GetType(), 1);
    EXPECT_FLOAT_EQ(target.GetColor(3).alpha, 0.5f);
    // The table was rebuilt from the new keys.
    EXPECT_FLOAT_EQ(target.colorTable[0].blue, 1.0f);
    EXPECT_EQ(target.GetRenderStates().Find(RenderState::DESTINATION_BLEND, -1)->GetInt(), RenderState::BLEND_ONE);
    // A second read recreates it again, without leaking the first pool.
    ASSERT_TRUE(ReadSettings(target, text, "fx"));
    EXPECT_EQ(target.GetParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ARotationIsReadOnlyWithItsOwnRotationOn) {
    ParticleSystem source(1, "");
    source.particleOrientation = Matrix3::CreateRotationZ(0.5f);
    const std::string text = WriteSettings(source, "fx");
    // With useOwnRotation off, the rotation is not written even though the matrix was changed.
    EXPECT_EQ(KeysOf(text).find("Particle Rotation"), std::string::npos);
}

TEST_F(ParticleSystemTest, UnknownBlendFactorsBecomeOne) {
    ParticleSystem system(2, "");
    std::string text = WriteSettings(system, "fx");
    // The replaced lengths equal the found text: 10 characters for "Source" 6, 8 for "Dest" 7.
    text.replace(text.find("\"Source\" 6"), 10, "\"Source\" 99");
    text.replace(text.find("\"Dest\" 7"), 8, "\"Dest\" 9");
    ReadSettings(system, text, "fx");
    // Factor 99 has no mapping and falls back to One with a warning.
    EXPECT_EQ(system.blendSrc, RenderState::BLEND_ONE);
    // Factor 9 maps to inverse destination alpha.
    EXPECT_EQ(system.blendDest, RenderState::BLEND_INVDESTINATIONALPHA);
    EXPECT_NE(Reports().find("***WARNING: ParticleSystem: unknown blend factor 99, using One"), std::string::npos);
}

TEST_F(ParticleSystemTest, BadSettingsLeaveARunnableSystem) {
    const char* const texts[] = {
        "[ParticleSystem] \"fx\"\n{\n\"maxParticles\" 99999999\n\"emitter\" 1e38\n\"Generate Particles\" 1\n}\n",
        "[ParticleSystem] \"fx\"\n{\n\"maxParticles\" -4\n}\n",
        "[ParticleSystem] \"fx\"\n{\n\"maxParticles\" 3\n\"fadeInTimeFactor\" 1e-39\n"
        "\"fadeOutTimeFactor\" -1e38\n\"Generate Particles\" 1\n}\n",
        "[ParticleSystem] \"fx\"\n{\n\"maxParticles\" 3\n[Emitter] \"lifeTime\"\n{\n\"Type\" 77\n}\n"
        "\"Generate Particles\" 1\n}\n",
        "[ParticleSystem] \"fx\"\n{\n\"maxParticles\" 2\n[Blending] \"\"\n{\n\"Source\" 99\n\"Dest\" -7\n}\n"
        "\"Generate Particles\" 1\n}\n",
        // Cut off in the middle of a nested emitter.
        "[ParticleSystem] \"fx\"\n{\n\"Generate Particles\" 1\n\"maxParticles\" 5\n[Emitter] \"position\"\n{\n"
        "\"Type\" 2\n[Sphere Emitter] \"\"\n{\n\"radius\" 3",
    };
    // The texts cover a huge pool and rate, a negative pool, tiny and negative fade factors, an
    // unknown emitter type, bad blend factors and text cut off mid-block; ReadSettings' result is
    // ignored.
    for (const char* text : texts) {
        ParticleSystem system(0, "");
        ReadSettings(system, text, "fx");
        EXPECT_LE(system.maxParticles, ParticleSystem::MAX_PARTICLES);
        for (int frame = 0; frame < 3; ++frame) {
            system.Update(0.1f);
            system.Render();
        }
        // Whatever was read, three frames of Update and Render must keep the count within the
        // clamped pool.
        EXPECT_LE(system.GetParticleCount(), system.maxParticles);
    }
}

}  // namespace
