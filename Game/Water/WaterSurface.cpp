/*
 * Holds the sea's settings, its per-frame update and draw, the wave queries and the material
 * set-up. The constructor and Serialize both end by rebuilding the scratch vertex and index
 * arrays, the two textures and the tile templates, so these always match the current capacities,
 * texture paths and maximum tile resolution. Update advances the clock, recovers the eye from the
 * view frustum and throws the last mesh away before CreateTiledSurfaceMesh builds a new one;
 * Render only draws what that rebuild left. The waves and their amplitude sum K are shared by the
 * height queries and the mesh build.
 */
#include "Game/Water/WaterSurface.h"

#include <algorithm>
#include <cmath>

#include "Library/Base/Object.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Math/AdvancedPlane.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/Random.h"

namespace {

// Both texture paths start here until settings name others; ResetTextures loads whatever path is
// current.
constexpr const char* DEFAULT_TEXTURE_PATH = "<CP>/misc_textures/missing.tga";
// Also the fallback Serialize puts back when a read spacing is zero, negative, NaN or infinite.
const Vector2 DEFAULT_GRID_SPACING(0.5f, 0.5f);

// A direction read from settings is made unit; a null one stays null (it
// would otherwise turn every texture coordinate into NaN).
void NormalizeDirection(Vector2& direction) {
    if (direction.x != 0.0f || direction.y != 0.0f) {
        direction.Normalize();
    }
}

// Drops the one held reference and nulls the pointer, so a second call, or a call on a texture
// never loaded, does nothing.
void ReleaseTexture(Texture*& texture) {
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
}

}  // namespace

WaterSurface::WaterSurface()
    : texture1Path(DEFAULT_TEXTURE_PATH),
      texture2Path(DEFAULT_TEXTURE_PATH),
      waterColor(1.0f, 1.0f, 1.0f, 0.8f),
      texture1WorldSize(10.0f, 10.0f),
      texture2WorldSize(2.5f, 2.5f),
      texture1MovementDirection(1.0f, 0.0f),
      texture2MovementDirection(0.0f, 1.0f),
      gridSpacing(DEFAULT_GRID_SPACING) {
    // The order matches the Vertex struct: position, normal, one coordinate pair per texture
    // layer, then the packed colour (3 + 3 + 2 + 2 floats and one 32-bit word, 44 bytes).
    vertexDescriptor.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    vertexDescriptor.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    vertexDescriptor.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    vertexDescriptor.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    vertexDescriptor.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);

    // Starts the clock at a random integer divided by 1000 instead of at zero, so the waves and
    // the texture motion begin at an arbitrary phase.
    clock = static_cast<float>(Random::Int(100000)) / 1000.0f;
    // Unsquared on purpose: a surface whose settings never run compares
    // squared distances with these small values.
    for (int i = 0; i < maxTileResolution; ++i) {
        // With the default maxTileResolution of 6 this gives 10, 20, 30, 40, 50, 60.
        halfTileResolutionDistances.push_back(10 * (i + 1));
    }
    // The fields are T, F, A and dir: one wave along x, one along z.
    waves.push_back(new Wave{1.0f, 0.33f, 0.5f, Wave::X});
    waves.push_back(new Wave{2.0f, 0.45f, 0.12f, Wave::Y});
    // For these defaults K = 0.5 + 0.12 = 0.62. Vertices stand at waterLevel + K + height, so the
    // mean surface sits K above waterLevel.
    K = 0.0f;
    for (const Wave* wave : waves) {
        K += wave->A;
    }
    // PrecalculateTiles reads maxTileResolution, and the geometry arrays must exist before the
    // first Update writes into them.
    ResetGeometryArrays();
    InitRenderStates();
    ResetTextures();
    PrecalculateTiles();
}

// The material is not deleted here, since the mesh owns it.
WaterSurface::~WaterSurface() {
    delete mesh;
    delete[] vertices;
    delete[] indices;
    ReleaseTexture(texture1);
    ReleaseTexture(texture2);
    DeleteWaves();
    for (Tile* tile : tiles) {
        delete tile;
    }
    delete[] tileIndices;
    renderStates.Dispose();
}

// Clearing after the deletes keeps the vector from holding freed pointers when Serialize refills
// it.
void WaterSurface::DeleteWaves() {
    for (Wave* wave : waves) {
        delete wave;
    }
    waves.clear();
}

// One routine for both directions: each Update reads into the field or writes from it, and the
// reading branches repair values before anything uses them.
void WaterSurface::Serialize(Serializer* s, const char* name) {
    const bool reading = s->IsReading();
    s->Section("WaterSurface", name);
    s->Update("water level", &waterLevel);
    s->Update("gridSpacing x", &gridSpacing.x);
    s->Update("gridSpacing y", &gridSpacing.y);
    s->Update("max tile resolution", &maxTileResolution);
    if (reading) {
        // 2^M cells per tile side: beyond 7 a tile's template no longer fits
        // 16-bit indices (and the shift overflows long before 2^30).
        maxTileResolution = std::clamp(maxTileResolution, 0, MAX_TILE_RESOLUTION);
        // Sized before the loop, which writes entries 0 to maxTileResolution − 1 by index.
        halfTileResolutionDistances.resize(static_cast<size_t>(maxTileResolution));
        // A running maximum, so the stored squares never decrease along the list. Read distances
        // 10, 5, 30 store 100, 100, 900.
        int largest = -MAX_LOD_DISTANCE;
        for (int i = 1; i <= maxTileResolution; ++i) {
            int distance = 10;
            s->Update(String::Create("LOD distance %i", i), &distance);
            // Squared into an int below.
            distance = std::clamp(distance, -MAX_LOD_DISTANCE, MAX_LOD_DISTANCE);
            largest = std::max(largest, distance);
            halfTileResolutionDistances[static_cast<size_t>(i - 1)] = largest * largest;
        }
    } else {
        // Writes back the square roots of the stored squares, truncated to int. The size bound
        // stops at the end of a list shorter than maxTileResolution.
        for (int i = 1; i <= maxTileResolution && i <= static_cast<int>(halfTileResolutionDistances.size()); ++i) {
            int distance = static_cast<int>(
                std::sqrt(static_cast<double>(halfTileResolutionDistances[static_cast<size_t>(i - 1)])));
            s->Update(String::Create("LOD distance %i", i), &distance);
        }
    }
    s->Update("max vertices", &maxVertices);
    s->Update("max indices", &maxIndices);
    s->Update("tile spacing (grid units)", &tileSpacing);

    s->Section("Material", name);
    s->Update("texture1 path", texture1Path);
    s->Update("texture1 world size", &texture1WorldSize);
    s->Update("texture1 movement direction", &texture1MovementDirection);
    if (reading) {
        NormalizeDirection(texture1MovementDirection);
    }
    s->Update("texture1 linear speed factor", &texture1LinearSpeedFactor);
    s->Update("texture1 amplitude", &texture1Amplitude);
    s->Update("texture1 sinusoidal speed factor", &texture1SinusoidalSpeedFactor);
    s->Update("texture2 path", texture2Path);
    s->Update("texture2 world size", &texture2WorldSize);
    s->Update("texture2 movement direction", &texture2MovementDirection);
    if (reading) {
        NormalizeDirection(texture2MovementDirection);
    }
    s->Update("texture2 linear speed factor", &texture2LinearSpeedFactor);
    s->Update("texture2 amplitude", &texture2Amplitude);
    s->Update("texture2 sinusoidal speed factor", &texture2SinusoidalSpeedFactor);
    s->Update("waterColor", &waterColor);
    s->SectionEnd();

    // When reading, 1 is the value in place before the read; when writing, the real count is
    // saved.
    int waveCount = reading ? 1 : static_cast<int>(waves.size());
    s->Update("Wave Count", &waveCount);
    if (reading) {
        waveCount = std::clamp(waveCount, 0, MAX_WAVES);
        // Old waves are freed and waveCount default ones (T, F and A all 1, along x) are created,
        // then filled field by field by the loop below.
        DeleteWaves();
        for (int i = 0; i < waveCount; ++i) {
            waves.push_back(new Wave());
        }
    }
    s->Section("Waves", name);
    for (Wave* wave : waves) {
        s->Update("T", &wave->T);
        s->Update("F", &wave->F);
        s->Update("A", &wave->A);
        // The direction is stored as a bool: true reads back as X, false as Y.
        bool alongX = wave->dir == Wave::X;
        s->Update("X direction wave", &alongX);
        wave->dir = alongX ? Wave::X : Wave::Y;
    }
    s->SectionEnd();
    // Closes the outer WaterSurface section opened at the top; the Material section was already
    // closed.
    s->SectionEnd();

    // Writing ends here. Everything below repairs read values and rebuilds what depends on them.
    if (!reading) {
        return;
    }
    // K must follow the new amplitudes: both the vertex heights and the upper plane of the frustum
    // test use it.
    K = 0.0f;
    for (const Wave* wave : waves) {
        K += wave->A;
    }
    // Capacities: negative ones grow on need, absurd ones would only
    // allocate memory no rebuild can use.
    maxVertices = std::clamp(maxVertices, 0, MAX_SETTINGS_VERTICES);
    maxIndices = std::clamp(maxIndices, 0, MAX_SETTINGS_INDICES);
    // A cell must have a size (the grid divides by it), and seams no negative width.
    if (!(gridSpacing.x > 0.0f) || !std::isfinite(gridSpacing.x)) {
        gridSpacing.x = DEFAULT_GRID_SPACING.x;
    }
    if (!(gridSpacing.y > 0.0f) || !std::isfinite(gridSpacing.y)) {
        gridSpacing.y = DEFAULT_GRID_SPACING.y;
    }
    // Zero lets tiles touch, making the stride exactly 2^M cells.
    tileSpacing = std::clamp(tileSpacing, 0, MAX_TILE_SPACING);
    // The same rebuild as in the constructor, now from the repaired values; ResetTextures loads
    // the paths just read.
    ResetGeometryArrays();
    ResetTextures();
    PrecalculateTiles();
}

// When either frustum intersection fails, the clock has still advanced but the previous mesh stays
// and is drawn again.
void WaterSurface::Update(float seconds) {
    clock += seconds;
    const Frustum frustum = GraphicsManager::Instance()->CalcFrustum();
    // The eye: where the line shared by the top and left planes meets the bottom plane.
    Vector3 linePoint;
    Vector3 lineDirection;
    if (!AdvancedPlane(frustum.planes[2]).GetPlaneIntersection(frustum.planes[0], linePoint, lineDirection)) {
        return;
    }
    Vector3 eye;
    if (!AdvancedPlane(frustum.planes[3]).GetLineIntersection(linePoint, lineDirection, eye)) {
        return;
    }
    // Read by the distance tests in CalculateTileResolutions and LimitTileResolutions.
    cameraPosition = eye;
    // From here the old mesh is gone. If the rebuild returns early (no water in view, a grid too
    // large, no tile visible, a failed allocation), mesh stays null and Render draws nothing this
    // frame.
    delete mesh;
    mesh = nullptr;
    // Not deleted: it belonged to the mesh just deleted.
    material = nullptr;
    CreateTiledSurfaceMesh();
}

void WaterSurface::Render() {
    if (mesh) {
        mesh->Render();
    }
}

void WaterSurface::CalculateWaveHeightAndNormal(const Vector2& position, float& height, Vector3& normal,
                                                float timeOffset) const {
    WaveSums sums;
    // Only the height half of the sum is compiled; the acceleration offset is unused.
    SumWaves<TableSine, WAVE_HEIGHT>(position, timeOffset, 0.0f, sums);
    height = sums.height;
    normal = sums.normal;
}

void WaterSurface::CalculateWaveAccelerationAndAccelerationNormal(const Vector2& position, float& acceleration,
                                                                  Vector3& normal, float timeOffset) const {
    WaveSums sums;
    // Here the time offset goes to the acceleration term and the height offset is unused.
    SumWaves<TableSine, WAVE_ACCELERATION>(position, 0.0f, timeOffset, sums);
    acceleration = sums.acceleration;
    normal = sums.accelerationNormal;
}

// Computes once per rebuild what every vertex shares: per layer the offsets added to its texture
// coordinates, and the packed colour. For example, with clock 2, linear speed 0.1 and direction
// (1, 0) the drift is 0.2 in u and 0 in v.
void WaterSurface::PrepareVertexConstants() {
    const Vector2* directions[2] = {&texture1MovementDirection, &texture2MovementDirection};
    const float linearSpeeds[2] = {texture1LinearSpeedFactor, texture2LinearSpeedFactor};
    const float amplitudes[2] = {texture1Amplitude, texture2Amplitude};
    const float sinusoidalSpeeds[2] = {texture1SinusoidalSpeedFactor, texture2SinusoidalSpeedFactor};
    for (int layer = 0; layer < 2; ++layer) {
        const Vector2& direction = *directions[layer];
        const float drift = clock * linearSpeeds[layer];
        // Sway across the drift.
        const float sway = amplitudes[layer] * ExtendedMath::Tabulated12BitSin(clock * sinusoidalSpeeds[layer]);
        // The sway uses the crossed pairing (dir.y, dir.x). With direction (1, 0) all of it lands
        // in swayV, which CalculateTextureCoordinates subtracts from v.
        textureMotion[layer] = {direction.x * drift, direction.y * drift, direction.y * sway, direction.x * sway};
    }
    // Packed once here; AddVertex stores this word into each vertex.
    packedWaterColor = PackVertexColor(waterColor);
}

// With texture1WorldSize (10, 10) and no motion, x = 2.5 and z = 5 give u = 1 − 0.25 = 0.75 and v
// = 0.5. The wrap addressing set in InitRenderStates lets the coordinates run outside 0 to 1.
void WaterSurface::CalculateTextureCoordinates(float x, float z, Vertex& vertex) const {
    // The first coordinate runs opposite to x; then the drift, then the sway.
    const Vector2* worldSizes[2] = {&texture1WorldSize, &texture2WorldSize};
    float* coordinates[2][2] = {{&vertex.u1, &vertex.v1}, {&vertex.u2, &vertex.v2}};
    for (int layer = 0; layer < 2; ++layer) {
        const TextureMotion& motion = textureMotion[layer];
        float u = 1.0f - x / worldSizes[layer]->x;
        float v = z / worldSizes[layer]->y;
        u += motion.driftU;
        v += motion.driftV;
        u += motion.swayU;
        v -= motion.swayV;
        *coordinates[layer][0] = u;
        *coordinates[layer][1] = v;
    }
}

void WaterSurface::InitRenderStates() {
    typedef RenderState RS;
    // Cleared first so that a repeated call starts from no states.
    renderStates.Clear();
    // The last argument of each Set is the stage; these two use −1 and are not tied to a stage.
    renderStates.Set(RS::ALPHA_BLENDING, 1, -1);
    renderStates.Set(RS::ALPHA_TEST, 0, -1);
    // Stage 0: texture 1.
    renderStates.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_SELECTARG1), 0);
    renderStates.Set(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_TEXTURE), 0);
    renderStates.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_SELECTARG1), 0);
    renderStates.Set(RS::COMBINER_ALPHAARG1, static_cast<int>(RS::COMBINERARG_CURRENT), 0);
    renderStates.Set(RS::SAMPLER_ADDRESSU, static_cast<int>(RS::ADDRESS_WRAP), 0);
    renderStates.Set(RS::SAMPLER_ADDRESSV, static_cast<int>(RS::ADDRESS_WRAP), 0);
    // Stage 1: times texture 2.
    renderStates.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_MODULATE), 1);
    renderStates.Set(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_TEXTURE), 1);
    renderStates.Set(RS::COMBINER_COLORARG2, static_cast<int>(RS::COMBINERARG_CURRENT), 1);
    renderStates.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_SELECTARG1), 1);
    renderStates.Set(RS::COMBINER_ALPHAARG1, static_cast<int>(RS::COMBINERARG_CURRENT), 1);
    renderStates.Set(RS::SAMPLER_ADDRESSU, static_cast<int>(RS::ADDRESS_WRAP), 1);
    renderStates.Set(RS::SAMPLER_ADDRESSV, static_cast<int>(RS::ADDRESS_WRAP), 1);
    // Stage 2: times the vertex colour, whose alpha is the water's opacity.
    renderStates.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_MODULATE), 2);
    renderStates.Set(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_COLOR), 2);
    renderStates.Set(RS::COMBINER_COLORARG2, static_cast<int>(RS::COMBINERARG_CURRENT), 2);
    renderStates.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_SELECTARG1), 2);
    renderStates.Set(RS::COMBINER_ALPHAARG1, static_cast<int>(RS::COMBINERARG_COLOR), 2);
    // Stage 3: off.
    renderStates.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_DISABLE), 3);
    renderStates.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_DISABLE), 3);
}

// Returns a new material on each call; CreateTiledSurfaceMesh hands it to the mesh's batch, which
// owns it from then on.
Material* WaterSurface::CreateMaterial() const {
    Material* created = new Material();
    created->SetRenderStates(renderStates);
    // The n-th texture goes to stage n.
    created->AddTexture(texture1);
    created->AddTexture(texture2);
    return created;
}

// Releases the held references before loading, so the repeated calls from Serialize do not pile up
// references.
void WaterSurface::ResetTextures() {
    ReleaseTexture(texture1);
    ReleaseTexture(texture2);
    TextureManager* textures = TextureManager::Instance();
    texture1 = textures->Load(texture1Path, 1);
    texture2 = textures->Load(texture2Path, 1);
}

// Capacities below zero become zero-length arrays. The old contents are not kept, so this may only
// run before a rebuild writes the arrays.
void WaterSurface::ResetGeometryArrays() {
    delete[] vertices;
    delete[] indices;
    vertices = new Vertex[static_cast<size_t>(std::max(maxVertices, 0))];
    indices = new uint16_t[static_cast<size_t>(std::max(maxIndices, 0))];
}
