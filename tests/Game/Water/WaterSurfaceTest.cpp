/*
 * Tests of the sea surface, run on the WaterTest fixture, which seeds the generator and points a
 * camera. Each test builds a WaterSurface and may first read settings text built by WaterText and
 * WavesText. It then checks the fields, the direct height, normal and acceleration queries, or the
 * mesh and material that Update makes. Update builds its mesh from the current view and
 * projection, so mesh tests call LookAt before Update. Render draws only what the last Update
 * built. Tests that rely on the starting clock count on the fixture seeding the generator to 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Game/Water/WaterSurface.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/Vector2.h"
#include "WaterTest.h"

namespace {

// An empty subclass gives these tests their own suite while keeping the fixture's seeding,
// graphics setup and helpers.
class WaterSurfaceTest : public WaterTest {};

TEST_F(WaterSurfaceTest, ConstructorSetsTheDefaults) {
    WaterSurface surface;
    // The first value of the generator after a seed of 1 is 16838.
    EXPECT_FLOAT_EQ(surface.clock, 16.838f);
    // The second default wave runs along Y, which the settings write as an X-direction flag of 0.
    ASSERT_EQ(surface.waves.size(), 2u);
    EXPECT_FLOAT_EQ(surface.waves[0]->F, 0.33f);
    EXPECT_EQ(surface.waves[1]->dir, WaterSurface::Wave::Y);
    // K is the sum of the wave amplitudes: 0.5 + 0.12 = 0.62 for the two default waves, and 0.75 +
    // 0.25 = 1 in the settings test.
    EXPECT_FLOAT_EQ(surface.K, 0.62f);
    // Kept unsquared.
    EXPECT_EQ(surface.halfTileResolutionDistances, (std::vector<int>{10, 20, 30, 40, 50, 60}));
    // There is one more tile than LOD distances: six distances give seven tiles, as two give three
    // when "max tile resolution" is 2.
    EXPECT_EQ(surface.tiles.size(), 7u);
    // 44 bytes is eleven 4-byte fields: position, normal, a packed colour and two pairs of texture
    // coordinates.
    EXPECT_EQ(surface.vertexDescriptor.GetVertexSize(0), 44);
    EXPECT_NE(surface.texture1, nullptr);
    // No mesh exists until Update runs under a camera that sees water.
    EXPECT_EQ(surface.mesh, nullptr);
}

// At the origin with the clock at 0 every phase is 0: no height, and the
// normal of the slopes 0.5·0.33/0.5 along x and 0.12·0.45/0.5 along z.
TEST_F(WaterSurfaceTest, DefaultWavesAtTheOrigin) {
    WaterSurface surface;
    // The clock is forced to 0 so the random starting clock puts no phase into the waves.
    surface.clock = 0.0f;
    // The height starts at 1, so reading 0 proves the call wrote it.
    float height = 1.0f;
    Vector3 normal;
    surface.CalculateWaveHeightAndNormal(Vector2(0.0f, 0.0f), height, normal, 0.0f);
    // One table step from 0 (the table holds 4,096 samples of a turn).
    EXPECT_NEAR(height, 0.0f, 0.62f * ExtendedMath::DOUBLE_PI / 4095.0f);
    // The normal is (−dh/dx, 1, −dh/dz) before normalising, hence the negative slopes 0.33 and
    // 0.108.
    Vector3 expected(-0.33f, 1.0f, -0.108f);
    expected.Normalize();
    // A loose tolerance absorbs the table sampling in the sine and cosine.
    EXPECT_NEAR(normal.x, expected.x, 1e-3f);
    EXPECT_NEAR(normal.y, expected.y, 1e-3f);
    EXPECT_NEAR(normal.z, expected.z, 1e-3f);
}

TEST_F(WaterSurfaceTest, NoWavesMakeAFlatSeaAtTheWaterLevel) {
    WaterSurface surface;
    // An empty wave list leaves K at 0, so nothing lifts the surface above the water level.
    ASSERT_TRUE(ReadSettings(surface, WaterText("\"water level\" 3.5\n", "", WavesText({})), "WaterSurface"));
    EXPECT_TRUE(surface.waves.empty());
    EXPECT_EQ(surface.K, 0.0f);
    // A second point away from the origin shows flatness is not just every phase being zero.
    for (const Vector2 point : {Vector2(0.0f, 0.0f), Vector2(12.3f, -4.5f)}) {
        float height = 1.0f;
        Vector3 normal;
        surface.CalculateWaveHeightAndNormal(point, height, normal, 0.0f);
        EXPECT_EQ(height, 0.0f);
        EXPECT_EQ(normal, Vector3(0.0f, 1.0f, 0.0f));
    }
    // The camera looks down at the sea, so Update builds a mesh.
    LookAt(Vector3(0.0f, 20.0f, -10.0f), Vector3(0.0f, 0.0f, 20.0f));
    surface.Update(0.1f);
    ASSERT_NE(surface.mesh, nullptr);
    for (const WaterSurface::Vertex& vertex : MeshVertices(*surface.mesh)) {
        // Each vertex height is waterLevel + K + h = 3.5 + 0 + 0, exactly.
        ASSERT_EQ(vertex.y, 3.5f);
        ASSERT_EQ(vertex.ny, 1.0f);
    }
}

TEST_F(WaterSurfaceTest, LodDistancesAreSquaredAndNeverDecrease) {
    WaterSurface surface;
    ReadSettings(surface,
                 WaterText("\"max tile resolution\" 3\n\"LOD distance 1\" 30\n\"LOD distance 2\" 20\n"
                           "\"LOD distance 3\" 40\n"),
                 "WaterSurface");
    // The distances 30, 20 and 40 square to 900, 400 and 1600. Each is then raised to at least the
    // one before, giving 900, 900 and 1600. "max tile resolution" 3 keeps exactly three.
    EXPECT_EQ(surface.halfTileResolutionDistances, (std::vector<int>{900, 900, 1600}));
    // Written back as distances.
    EXPECT_NE(WriteSettings(surface, "WaterSurface").find("\"LOD distance 2\" 30\n"), std::string::npos);
}

TEST_F(WaterSurfaceTest, MovementDirectionsAreNormalised) {
    WaterSurface surface;
    ReadSettings(surface,
                 WaterText("", "\"texture1 movement direction\" 3 4\n\"texture2 movement direction\" 0 -2\n"),
                 "WaterSurface");
    // (3, 4) has length 5, so it becomes (0.6, 0.8), and (0, −2) becomes (0, −1).
    EXPECT_FLOAT_EQ(surface.texture1MovementDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(surface.texture1MovementDirection.y, 0.8f);
    EXPECT_FLOAT_EQ(surface.texture2MovementDirection.y, -1.0f);
}

// A section with none of the keys still replaces the waves: one default wave.
TEST_F(WaterSurfaceTest, ASectionWithoutKeysLeavesOneDefaultWave) {
    WaterSurface surface;
    ReadSettings(surface, "[WaterSurface] \"WaterSurface\"\n{\n}\n", "WaterSurface");
    ASSERT_EQ(surface.waves.size(), 1u);
    const WaterSurface::Wave& wave = *surface.waves[0];
    // With no keys, T, F and A each default to 1 along X, and K is that single amplitude.
    EXPECT_EQ(wave.T, 1.0f);
    EXPECT_EQ(wave.F, 1.0f);
    EXPECT_EQ(wave.A, 1.0f);
    EXPECT_EQ(wave.dir, WaterSurface::Wave::X);
    EXPECT_EQ(surface.K, 1.0f);
    // Without LOD keys, all six distances are 100.
    EXPECT_EQ(surface.halfTileResolutionDistances, std::vector<int>(6, 100));
}

TEST_F(WaterSurfaceTest, SettingsAreReadAndWrittenInOneOrder) {
    WaterSurface surface;
    const std::string text = WaterText(
        "\"water level\" 1.5\n\"gridSpacing x\" 0.25\n\"gridSpacing y\" 0.75\n\"max tile resolution\" 2\n"
        "\"LOD distance 1\" 5\n\"LOD distance 2\" 9\n\"max vertices\" 1234\n\"max indices\" 4321\n"
        "\"tile spacing (grid units)\" 2\n",
        "\"texture1 path\" \"<CP>/a.tga\"\n\"texture1 world size\" 4 5\n\"texture1 linear speed factor\" 0.2\n"
        "\"texture2 amplitude\" 0.3\n\"waterColor\" 0.5 0.25 1 0.5\n",
        WavesText({{0.5f, 0.25f, 0.75f, 1.0f}, {2.0f, 0.5f, 0.25f, 0.0f}}));
    ASSERT_TRUE(ReadSettings(surface, text, "WaterSurface"));
    EXPECT_EQ(surface.waterLevel, 1.5f);
    EXPECT_EQ(surface.gridSpacing.y, 0.75f);
    EXPECT_EQ(surface.maxTileResolution, 2);
    // "max tile resolution" 2 gives two LOD distances and three tiles.
    EXPECT_EQ(surface.tiles.size(), 3u);
    EXPECT_EQ(surface.maxVertices, 1234);
    EXPECT_EQ(surface.maxIndices, 4321);
    EXPECT_EQ(surface.tileSpacing, 2);
    // The path is kept as written; the "<CP>" prefix is not expanded on reading.
    EXPECT_EQ(std::string(surface.texture1Path), "<CP>/a.tga");
    EXPECT_EQ(surface.texture1WorldSize.y, 5.0f);
    EXPECT_FLOAT_EQ(surface.texture2Amplitude, 0.3f);
    EXPECT_EQ(surface.waterColor.alpha, 0.5f);
    ASSERT_EQ(surface.waves.size(), 2u);
    EXPECT_EQ(surface.waves[0]->A, 0.75f);
    EXPECT_EQ(surface.waves[1]->dir, WaterSurface::Wave::Y);
    // K = 0.75 + 0.25.
    EXPECT_FLOAT_EQ(surface.K, 1.0f);

    // Another surface reads back what this one writes.
    const std::string written = WriteSettings(surface, "WaterSurface");
    // Writing emits every key in a fixed order, including the texture keys the text never set,
    // with the waves last after their count.
    EXPECT_EQ(KeysOf(written),
              "water level\ngridSpacing x\ngridSpacing y\nmax tile resolution\nLOD distance 1\nLOD distance 2\n"
              "max vertices\nmax indices\ntile spacing (grid units)\ntexture1 path\ntexture1 world size\n"
              "texture1 movement direction\ntexture1 linear speed factor\ntexture1 amplitude\n"
              "texture1 sinusoidal speed factor\ntexture2 path\ntexture2 world size\ntexture2 movement direction\n"
              "texture2 linear speed factor\ntexture2 amplitude\ntexture2 sinusoidal speed factor\nwaterColor\n"
              "Wave Count\nT\nF\nA\nX direction wave\nT\nF\nA\nX direction wave\n");
    WaterSurface copy;
    ASSERT_TRUE(ReadSettings(copy, written, "WaterSurface"));
    // The distances survive the round trip because they are written as square roots and squared
    // again on reading.
    EXPECT_EQ(copy.halfTileResolutionDistances, surface.halfTileResolutionDistances);
    ASSERT_EQ(copy.waves.size(), 2u);
    EXPECT_EQ(copy.waves[1]->dir, WaterSurface::Wave::Y);
    EXPECT_FLOAT_EQ(copy.waves[1]->T, 2.0f);
}

// The height 0.1 s earlier, not the current one.
TEST_F(WaterSurfaceTest, ATimeOffsetLooksIntoThePast) {
    WaterSurface surface;
    const Vector2 point(3.7f, -1.2f);
    float past = 0.0f;
    float now = 0.0f;
    Vector3 normal;
    surface.CalculateWaveHeightAndNormal(point, past, normal, -0.1f);
    surface.CalculateWaveHeightAndNormal(point, now, normal, 0.0f);
    // The two times must give different heights, or the comparison below would prove nothing.
    EXPECT_GT(std::fabs(past - now), 1e-3f);
    surface.clock -= 0.1f;
    float then = 1.0f;
    surface.CalculateWaveHeightAndNormal(point, then, normal, 0.0f);
    // Exact equality: an offset of −0.1 gives the same result as moving the clock back by 0.1.
    EXPECT_EQ(then, past);
}

// Acceleration of a single wave A·sin(F·x/g): −A·(F/g)²·sin, slope −A·(F/g)³·cos.
TEST_F(WaterSurfaceTest, AccelerationIsTheSecondDerivative) {
    WaterSurface surface;
    // One wave along X with T = 0, F = 0.25 and A = 2, on cells 0.5 wide.
    ASSERT_TRUE(ReadSettings(surface, WaterText("\"gridSpacing x\" 0.5\n", "", WavesText({{0.0f, 0.25f, 2.0f, 1.0f}})),
                             "WaterSurface"));
    surface.clock = 0.0f;
    const Vector2 point(3.0f, 0.0f);  // 6 cells: phase 1.5
    float acceleration = 0.0f;
    Vector3 normal;
    surface.CalculateWaveAccelerationAndAccelerationNormal(point, acceleration, normal, 0.0f);
    // k is F per world unit: 0.25 / 0.5 = 0.5, so 3 units give phase 1.5.
    const float k = 0.25f / 0.5f;
    EXPECT_FLOAT_EQ(acceleration, -2.0f * k * k * ExtendedMath::Tabulated12BitSin(1.5f));
    // The normal's x is minus the acceleration slope: −(−A·k³·cos) = 2·k³·cos(1.5).
    Vector3 expected(2.0f * k * k * k * ExtendedMath::Tabulated12BitCos(1.5f), 1.0f, 0.0f);
    expected.Normalize();
    EXPECT_FLOAT_EQ(normal.x, expected.x);
    // A wave along X leaves the z slope at exactly 0.
    EXPECT_EQ(normal.z, 0.0f);
}

// Each mesh vertex lies exactly on the queried surface, with the queried
// normal, the water's colour and the drifting texture coordinates.
TEST_F(WaterSurfaceTest, MeshVerticesMatchTheWaveQueries) {
    WaterSurface surface;
    // Every tile at one resolution, so no seam moves a vertex.
    ASSERT_TRUE(ReadSettings(surface,
                             WaterText("\"max tile resolution\" 3\n\"LOD distance 1\" 40000\n",
                                       "\"texture1 path\" \"<CP>/misc_textures/missing.tga\"\n",
                                       WavesText({{1.0f, 0.33f, 0.5f, 1.0f}, {2.0f, 0.45f, 0.12f, 0.0f}})),
                             "WaterSurface"));
    // The far plane at 60 bounds how much of the sea the mesh covers.
    LookAt(Vector3(0.0f, 12.0f, -8.0f), Vector3(0.0f, 0.0f, 15.0f), 0.5f, 60.0f);
    surface.Update(0.25f);
    ASSERT_NE(surface.mesh, nullptr);
    const std::vector<WaterSurface::Vertex> vertices = MeshVertices(*surface.mesh);
    ASSERT_GT(vertices.size(), 81u);
    for (const WaterSurface::Vertex& vertex : vertices) {
        const float i = vertex.x / surface.gridSpacing.x;
        const float j = vertex.z / surface.gridSpacing.y;
        // Every vertex sits on a whole grid point, so the query below can use the same point.
        ASSERT_EQ(i, std::trunc(i));
        ASSERT_EQ(j, std::trunc(j));
        float h = 0.0f;
        Vector3 normal;
        surface.CalculateWaveHeightAndNormal(Vector2(i * surface.gridSpacing.x, j * surface.gridSpacing.y), h,
                                             normal, 0.0f);
        // ASSERT_EQ rather than NEAR: the mesh must use the very same query, raised by K above
        // waterLevel.
        ASSERT_EQ(vertex.y, surface.waterLevel + surface.K + h) << i << ", " << j;
        ASSERT_EQ(vertex.nx, normal.x);
        ASSERT_EQ(vertex.ny, normal.y);
        ASSERT_EQ(vertex.nz, normal.z);
    }

    // With the default texture settings, texture 1 repeats every 10 units, drifts 0.1 per clock
    // unit in u and sways 0.05·sin(3c) in v. Texture 2 repeats every 2.5 units, drifts 0.5 in v
    // and sways 0.1·sin(c) in u.
    const WaterSurface::Vertex& vertex = vertices[0];
    const float c = surface.clock;
    const float sway = 0.05f * ExtendedMath::Tabulated12BitSin(c * 3.0f);
    EXPECT_FLOAT_EQ(vertex.u1, 1.0f - vertex.x / 10.0f + c * 0.1f);
    EXPECT_FLOAT_EQ(vertex.v1, vertex.z / 10.0f - sway);
    const float sway2 = 0.1f * ExtendedMath::Tabulated12BitSin(c * 1.0f);
    EXPECT_FLOAT_EQ(vertex.u2, 1.0f - vertex.x / 2.5f + sway2);
    EXPECT_FLOAT_EQ(vertex.v2, vertex.z / 2.5f + c * 0.5f);
    // The colour is stored in the platform's vertex-colour layout, so it is loaded before it is
    // compared with white at alpha 0.8.
    const uint32_t color = LoadVertexColor(reinterpret_cast<const unsigned char*>(&vertex.color));
    EXPECT_EQ(color, PackVertexColor(1.0f, 1.0f, 1.0f, 0.8f));
}

// The material: blending, texture 1 then texture 2, three combiner stages.
TEST_F(WaterSurfaceTest, MaterialCarriesBothTexturesAndTheStates) {
    WaterSurface surface;
    LookAt(Vector3(0.0f, 12.0f, -8.0f), Vector3(0.0f, 0.0f, 15.0f));
    surface.Update(0.0f);
    ASSERT_NE(surface.mesh, nullptr);
    // A single batch carries the whole sea with the surface's own material.
    ASSERT_EQ(surface.mesh->GetBatchCount(), 1);
    Material* material = surface.mesh->GetBatchMaterial(0);
    EXPECT_EQ(material, surface.material);
    ASSERT_EQ(material->GetTextureCount(), 2);
    EXPECT_EQ(material->GetTexture(0), surface.texture1);
    EXPECT_EQ(material->GetTexture(1), surface.texture2);
    const RenderStates& states = material->GetRenderStates();
    typedef RenderState RS;
    // Alpha blending is looked up with −1, outside any stage. Combiner states are looked up by
    // stage: stage 1 modulates colour, stage 2 takes alpha from the colour argument, and stage 3
    // disables the colour operation.
    EXPECT_EQ(states.Find(RS::ALPHA_BLENDING, -1)->GetInt(), 1);
    EXPECT_EQ(states.Find(RS::COMBINER_COLOROP, 1)->GetInt(), RS::COMBINEROP_MODULATE);
    EXPECT_EQ(states.Find(RS::COMBINER_ALPHAARG1, 2)->GetInt(), RS::COMBINERARG_COLOR);
    EXPECT_EQ(states.Find(RS::COMBINER_COLOROP, 3)->GetInt(), RS::COMBINEROP_DISABLE);
    // Wrapping in V lets the drifting v coordinates repeat the texture without bound.
    EXPECT_EQ(states.Find(RS::SAMPLER_ADDRESSV, 1)->GetInt(), RS::ADDRESS_WRAP);
}

// Looking up at the sky: no water in view, no mesh, nothing drawn.
TEST_F(WaterSurfaceTest, NoWaterInViewDrawsNothing) {
    WaterSurface surface;
    LookAt(Vector3(0.0f, 12.0f, -8.0f), Vector3(0.0f, 0.0f, 15.0f));
    surface.Update(0.0f);
    // The first Update sees water and builds a mesh, so the null mesh later proves Update drops
    // it.
    ASSERT_NE(surface.mesh, nullptr);
    // The camera at height 30 looks straight up with a far plane of 20, so the water plane is
    // outside the view.
    LookAt(Vector3(0.0f, 30.0f, 0.0f), Vector3(0.0f, 60.0f, 1.0f), 0.5f, 20.0f);
    Reports();
    surface.Update(0.0f);
    EXPECT_EQ(surface.mesh, nullptr);
    HostGXClearDraws();
    surface.Render();
    EXPECT_EQ(HostGXGetDraws().size(), 0u);
    // Rendering without a mesh reports no warning.
    EXPECT_EQ(Reports().find("WARNING"), std::string::npos);
}

}  // namespace
