/*
 * Tests TerrainParticles, a particle emitter placed as a terrain element from settings text that
 * the Particles helper writes. The tests check how the manager's quadtree files and culls it, and
 * how its particle system follows a new matrix. They also check that collision and picking queries
 * never hit it, that its settings write back in order, and that the factory makes it by class
 * name. The emitter births 10 particles a second, so an Update of 0.5 s yields 5 particles and one
 * of 0.1 s yields 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Library/Base/Factory.h"
#include "Library/Collision/CollisionPrimitive.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector2.h"
#include "Library/Terrain/TerrainParticles.h"
#include "TerrainWorldTest.h"

namespace {

// An emitter that births 10 particles a second, each living 10 s, at rest.
std::string Particles(int maxParticles) {
    // maxParticles caps the live count; a lifetime of 10 s and zero gravity keep every particle
    // born in these short tests alive and in place.
    return "[ParticleSystem] \"Particles\"\n{\n\"Generate Particles\" 1\n\"maxParticles\" " +
           std::to_string(maxParticles) +
           "\n\"emitter\" 10\n[Emitter] \"lifeTime\"\n{\n\"Type\" 0\n[Constant Emitter] \"\"\n{\n\"Value\" 10\n}\n}\n"
           "\"gravity\" 0 0 0\n}\n";
}

class TerrainParticlesTest : public TerrainWorldTest {
protected:
    TerrainParticles* PlaceParticles(const char* name, float x, float z, int maxParticles = 32) {
        // The element gets an empty archetype name, and the particle settings follow its position
        // text.
        return Place<TerrainParticles>(name, At(x, 0, z, "") + Particles(maxParticles), "TerrainParticles");
    }

    // Linear search of the transparent list as the last Update left it.
    static bool InTransparentList(const TerrainElement* element) {
        const std::vector<TerrainElement*>& list = Manager()->GetTransparentList();
        return std::find(list.begin(), list.end(), element) != list.end();
    }
};

}  // namespace

TEST_F(TerrainParticlesTest, IsFiledInABoxAroundItsPositionAndDrawnWithTheTransparentOnes) {
    TerrainParticles* fire = PlaceParticles("Fire", 4, 6);
    // The empty archetype is looked up, and reported, like any other.
    EXPECT_NE(Reports().find("!!Warning!! Archetype '' not found!"), std::string::npos);
    ASSERT_TRUE(fire->HasBounds());
    // The box reaches BOX_HALF_EXTENT to either side of the position on x and z.
    EXPECT_FLOAT_EQ(fire->GetAABB().minVertex.x, 4 - TerrainParticles::BOX_HALF_EXTENT);
    EXPECT_FLOAT_EQ(fire->GetAABB().maxVertex.z, 6 + TerrainParticles::BOX_HALF_EXTENT);
    EXPECT_FLOAT_EQ(fire->GetBoundingSphere().position.x, 4.0f);
    Manager()->RebuildTree(true);

    LookAt(Vector3(4, 5, -20), Vector3(4, 0, 6));
    // Half a second at 10 a second births 5 particles.
    Manager()->Update(0.5f);
    EXPECT_TRUE(fire->IsTransparent());
    EXPECT_TRUE(InTransparentList(fire));
    EXPECT_EQ(fire->particles.GetParticleCount(), 5);
    const u64 before = DrawCalls();
    Manager()->RenderTransparent();
    // The whole emitter is drawn in a single call.
    EXPECT_EQ(DrawCalls() - before, 1u);

    // Out of view it is neither updated nor drawn.
    LookAt(Vector3(4, 5, -20), Vector3(4, 0, -60));
    // The camera now looks toward z = -60, away from the emitter at z = 6.
    Manager()->Update(0.5f);
    EXPECT_FALSE(InTransparentList(fire));
    EXPECT_EQ(fire->particles.GetParticleCount(), 5);
}

TEST_F(TerrainParticlesTest, ANewMatrixMovesTheEmitterFromTheNextUpdate) {
    TerrainParticles* fire = PlaceParticles("Fire", 0, 0);
    // A point emitter at the local origin makes each particle's birth position the emitter
    // matrix's translation.
    fire->particles.positionEmitter.Set(VectorEmitterFactory::CreatePointEmitter(Vector3::ZERO));
    // 0.1 s births one particle.
    fire->Update(0.1f);
    ASSERT_EQ(fire->particles.GetParticleCount(), 1);
    Matrix4 moved;
    moved.SetTranslation(20, 0, 0);
    fire->SetMatrix(moved);
    // SetMatrix does not reach the particle system yet; the new matrix arrives with the next
    // Update.
    EXPECT_EQ(fire->particles.GetMatrix().GetTranslation().x, 0.0f);
    fire->Update(0.1f);
    ASSERT_EQ(fire->particles.GetParticleCount(), 2);
    EXPECT_EQ(fire->particles.GetMatrix().GetTranslation().x, 20.0f);
    // Absolute positions: the older particle stays where it was born.
    const Particle* newest = fire->particles.GetActiveList();
    // The head of the active list is the newest particle, born at x = 20 after the move.
    EXPECT_EQ(newest->position.x, 20.0f);
    EXPECT_EQ(newest->next->position.x, 0.0f);
    // The box followed the element.
    EXPECT_FLOAT_EQ(fire->GetBoundingSphere().position.x, 20.0f);
}

TEST_F(TerrainParticlesTest, NothingEverHitsIt) {
    TerrainParticles* fire = PlaceParticles("Fire", 0, 0);
    std::vector<CollisionPrimitive::IntersectionInfo> hits;
    CollisionPrimitive::IntersectionInfo hit;
    const Ray down(Vector3(0, 10, 0), Vector3(0, -1, 0), 20.0f);
    const Sphere around(Vector3(0, 0, 0), 3.0f);
    EXPECT_FALSE(fire->IntersectsRay(down));
    EXPECT_FALSE(fire->IntersectsSphere(around));
    EXPECT_FALSE(fire->GetRayIntersection(down, hit));
    EXPECT_FALSE(fire->GetSphereIntersection(around, hits));
    EXPECT_FALSE(fire->GetCapsuleIntersection(Capsule(Vector2(-1, 0), Vector2::X_AXIS, 2.0f, 1.0f), hits));
    EXPECT_TRUE(hits.empty());
    Manager()->RebuildTree(true);
    Vector3 position;
    EXPECT_EQ(Manager()->PickElement(down, false, position, nullptr, nullptr), nullptr);
}

TEST_F(TerrainParticlesTest, WithoutParticlesItIsStillFiledAndCulled) {
    // With maxParticles 0 no particle can exist, yet the element keeps its box.
    TerrainParticles* empty = PlaceParticles("Empty", 0, 0, 0);
    Manager()->RebuildTree(true);
    LookAt(Vector3(0, 5, -20), Vector3(0, 0, 0));
    Manager()->Update(0.5f);
    EXPECT_TRUE(InTransparentList(empty));
    const u64 before = DrawCalls();
    Manager()->RenderTransparent();
    // Listed but with nothing to draw, so no call is made.
    EXPECT_EQ(DrawCalls() - before, 0u);
    LookAt(Vector3(0, 5, -20), Vector3(0, 0, -60));
    Manager()->Update(0.5f);
    EXPECT_FALSE(InTransparentList(empty));
}

TEST_F(TerrainParticlesTest, ItsSettingsRoundTripAndTheClassIsMadeByName) {
    TerrainParticles* fire = PlaceParticles("Fire", 3, 0, 17);
    EXPECT_EQ(fire->particles.maxParticles, 17);
    EXPECT_TRUE(fire->particles.IsInitialized());
    const std::string keys = KeysOf(WriteSettings(*fire, "Fire"));
    // Keys come in write order: the element's own keys first, then the particle keys after
    // SoundType.
    EXPECT_EQ(keys.find("Upgrades\nPosition\n"), 0u) << keys;
    EXPECT_NE(keys.find("SoundType\nGenerate Particles\nmaxParticles\n"), std::string::npos) << keys;
    std::unique_ptr<GameElementBase> made(
        GenericFactory<GameElementBase>::Instance().Create(String("TerrainParticles"), false));
    EXPECT_NE(dynamic_cast<TerrainParticles*>(made.get()), nullptr);
}
