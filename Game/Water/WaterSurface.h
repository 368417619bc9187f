#pragma once
// The animated sea. It answers, anywhere on the water, the height offset and
// normal of a small sum of travelling waves (and the waves' second derivative,
// so floating bodies can ride them), and it draws the sea as an alpha-blended
// mesh rebuilt every frame over the part of the water plane the camera sees:
// square tiles from precomputed templates whose resolution falls with the
// distance from the camera, joined by seam strips that close every crack.
//
// Created by code (not registered with the element factory) and added to a
// cast as "WaterSurface"; its settings come from that cast's file. The
// element matrix is not used.

#include <cstdint>
#include <vector>

#include "Library/Base/String.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/IVector2.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"

class ConvexHull;
class IRect;
class Material;
class Mesh;
class Texture;

// The waves at one point: the height offset and normal at one time, the
// acceleration (second spatial derivative) and its normal at another.
struct WaveSums {
    float height = 0.0f;
    Vector3 normal;
    float acceleration = 0.0f;
    Vector3 accelerationNormal;
};

class WaterSurface : public GameElement {
public:
    // One travelling sine wave: phase T·t + F·(position in cells along dir).
    struct Wave {
        enum Direction : int32_t {
            X = 0,  // runs along x
            Y = 1,  // runs along z
        };
        float T = 1.0f;  // radians per second
        float F = 1.0f;  // radians per grid cell
        float A = 1.0f;  // world units
        Direction dir = X;
    };

    // Where one resolution's template lies in the shared template arrays.
    struct Tile {
        int32_t vertexPositionsOffset = 0;
        int32_t vertexCount = 0;
        int32_t indicesOffset = 0;
        int32_t indexCount = 0;
    };

    // The vertex as the renderer receives it. The colour's four bytes lie red
    // first in memory on any host (the graphics processor's order), so it is
    // written through the vertex-colour helpers, never as a host word.
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
        float u1, v1;
        float u2, v2;
        uint32_t color;
    };
    static_assert(sizeof(Vertex) == 44, "the vertex stream's layout");

    // 16-bit indices reach this many vertices.
    static constexpr int MAX_MESH_VERTICES = 65536;
    // A finer template would not be indexable with 16 bits (a full tile of
    // resolution 7 has 16,641 vertices; 8 would have 66,049).
    static constexpr int MAX_TILE_RESOLUTION = 7;
    // At most this many waves are read from settings.
    static constexpr int MAX_WAVES = 64;
    // Larger grids (a tiny grid spacing or an enormous view) are not built.
    static constexpr int64_t MAX_GRID_TILES = 16384;
    // The capacities settings may ask for: the most a rebuild's estimate can
    // reach with the grid bound above (every tile's vertices, plus one per
    // tile not drawn) and a generous bound on indices.
    static constexpr int MAX_SETTINGS_VERTICES = MAX_MESH_VERTICES + static_cast<int>(MAX_GRID_TILES);
    static constexpr int MAX_SETTINGS_INDICES = 1 << 20;
    // LOD distances are squared into an int.
    static constexpr int MAX_LOD_DISTANCE = 46340;
    // Seams wider than this are repaired on reading.
    static constexpr int MAX_TILE_SPACING = 1024;

    WaterSurface();
    ~WaterSurface() override;
    WaterSurface(const WaterSurface&) = delete;
    WaterSurface& operator=(const WaterSurface&) = delete;

    void Serialize(Serializer* serializer, const char* name) override;
    // Advances the waves and rebuilds the mesh for the current view.
    void Update(float seconds) override;
    void Render() override;

    // Height offset (add waterLevel + K for the drawn surface) and normal at
    // world (position.x, position.y as z), at clock + timeOffset.
    void CalculateWaveHeightAndNormal(const Vector2& position, float& height, Vector3& normal,
                                      float timeOffset) const;
    // The waves' second spatial derivative and a normal from its slope.
    void CalculateWaveAccelerationAndAccelerationNormal(const Vector2& position, float& acceleration,
                                                        Vector3& normal, float timeOffset) const;

    // The sums of the waves that PARTS asks for (WAVE_HEIGHT, WAVE_ACCELERATION
    // or both) in one pass; both queries above are this pass with the table
    // sine. Sine supplies Sin and Cos, so the same sums can be taken with
    // another sine.
    static constexpr int WAVE_HEIGHT = 1;
    static constexpr int WAVE_ACCELERATION = 2;
    struct TableSine {
        static float Sin(float x) { return ExtendedMath::Tabulated12BitSin(x); }
        static float Cos(float x) { return ExtendedMath::Tabulated12BitCos(x); }
    };
    template <class Sine, int PARTS>
    void SumWaves(const Vector2& position, float heightTimeOffset, float accelerationTimeOffset, WaveSums& sums) const;

    Mesh* mesh = nullptr;          // owned; null when nothing is visible
    Material* material = nullptr;  // the mesh's batch material (the mesh owns it)
    RenderStates renderStates;
    Texture* texture1 = nullptr;  // one reference held
    Texture* texture2 = nullptr;
    VertexDescriptor vertexDescriptor;
    String texture1Path;
    String texture2Path;
    Color waterColor;
    Vector2 texture1WorldSize;
    Vector2 texture2WorldSize;
    Vector2 texture1MovementDirection;  // kept normalised
    Vector2 texture2MovementDirection;
    float texture1LinearSpeedFactor = 0.1f;
    float texture2LinearSpeedFactor = 0.5f;
    float texture1Amplitude = 0.05f;
    float texture2Amplitude = 0.1f;
    float texture1SinusoidalSpeedFactor = 3.0f;
    float texture2SinusoidalSpeedFactor = 1.0f;
    Vector2 gridSpacing;  // world size of a cell along x (x) and z (y)
    float waterLevel = 2.0f;
    std::vector<Wave*> waves;  // owned
    Vertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    int maxVertices = 10000;
    int maxIndices = 10000;
    float K = 0.0f;  // sum of the amplitudes: the mean surface's lift above waterLevel
    float clock = 0.0f;
    std::vector<IVector2> tileVertexPositions;
    uint16_t* tileIndices = nullptr;
    std::vector<Tile*> tiles;  // owned, one per resolution 0 to maxTileResolution
    std::vector<int> usedTileResolutions;
    std::vector<int> usedTileBeginVertices;
    int maxTileResolution = 6;
    std::vector<int> halfTileResolutionDistances;  // squared distances
    int tileSpacing = 1;
    Vector3 cameraPosition;

    // Each limit is reported once per surface, not every frame.
    bool hasWarnedOfVertexLimit = false;
    bool hasWarnedOfGridSize = false;

    // ---- The mesh construction (WaterSurfaceMesh.cpp) ----

    void PrecalculateTiles();
    void CreateTiledSurfaceMesh();
    // The rebuild from the visible points of the water band (reordered).
    void CreateTiledSurfaceMesh(std::vector<Vector2>& points);
    bool CalculateFrustumWaterIntersection(std::vector<Vector2>& points);
    // False when the grid would be too large to build.
    bool CalculateTileGridDimensions(const ConvexHull& hull, IRect& grid) const;
    void CalculateTileResolutions(const IRect& grid, const ConvexHull& hull, bool& noTileVisible);
    // Lowers the farthest tiles until the rebuild's vertices can be indexed
    // with 16 bits.
    void LimitTileResolutions(const IRect& grid);
    void CheckGeometryArraysSizes(const IRect& grid);
    // The seam triangles the three passes will add.
    int64_t CountSeamTriangles(const IRect& grid) const;
    void CreateTilesGeometry(const IRect& grid, int& lastVertex, int& lastIndex);
    void CreateTileSeamsGeometry(const IRect& grid, int& lastVertex, int& lastIndex);
    void AddVertex(const IRect& grid, int& lastVertex, int cellX, int cellZ);
    void AddTriangle(int& lastIndex, int p, int q, int s);
    void AddWaterplaneLineSegmentIntersection(std::vector<Vector2>& points, const Vector3& a, const Vector3& b) const;

    // ---- Helpers of the surface ----

    void InitRenderStates();
    Material* CreateMaterial() const;
    void ResetTextures();
    void ResetGeometryArrays();
    void DeleteWaves();
    // The seam fix-up: a fine edge vertex takes the height and normal of the
    // point a fraction t of the way along the coarse edge from p to q.
    void InterpolateVertex(int target, int p, int q, float t);

private:
    // What every vertex of one rebuild shares: per texture layer the drift
    // and sway added to the coordinates, and the packed colour.
    struct TextureMotion {
        float driftU, driftV;
        float swayU, swayV;
    };

    void PrepareVertexConstants();
    void CalculateTextureCoordinates(float x, float z, Vertex& vertex) const;

    TextureMotion textureMotion[2] = {};
    uint32_t packedWaterColor = 0;
};

template <class Sine, int PARTS>
void WaterSurface::SumWaves(const Vector2& position, float heightTimeOffset, float accelerationTimeOffset,
                            WaveSums& sums) const {
    constexpr bool HEIGHT = (PARTS & WAVE_HEIGHT) != 0;
    constexpr bool ACCELERATION = (PARTS & WAVE_ACCELERATION) != 0;
    const float cx = position.x / gridSpacing.x;
    const float cz = position.y / gridSpacing.y;
    const float tHeight = clock + heightTimeOffset;
    const float tAcceleration = clock + accelerationTimeOffset;
    float h = 0.0f;
    float sx = 0.0f;
    float sz = 0.0f;
    float a = 0.0f;
    float ax = 0.0f;
    float az = 0.0f;
    for (const Wave* wave : waves) {
        const bool alongX = wave->dir == Wave::X;
        const float cells = wave->F * (alongX ? cx : cz);
        // Radians per world unit.
        const float k = wave->F / (alongX ? gridSpacing.x : gridSpacing.y);
        if constexpr (HEIGHT) {
            const float p = wave->T * tHeight + cells;
            h += wave->A * Sine::Sin(p);
            (alongX ? sx : sz) += wave->A * k * Sine::Cos(p);
        }
        if constexpr (ACCELERATION) {
            const float q = wave->T * tAcceleration + cells;
            a += -wave->A * k * k * Sine::Sin(q);
            (alongX ? ax : az) += -wave->A * k * k * k * Sine::Cos(q);
        }
    }
    if constexpr (HEIGHT) {
        sums.height = h;
        sums.normal = Vector3(-sx, 1.0f, -sz);
        sums.normal.Normalize();
    }
    if constexpr (ACCELERATION) {
        sums.acceleration = a;
        sums.accelerationNormal = Vector3(-ax, 1.0f, -az);
        sums.accelerationNormal.Normalize();
    }
}
