// The sea's mesh: every frame one triangle list over the visible part of the
// water plane, in square tiles of 2^M cells from precomputed templates, their
// resolution chosen from the distance of the nearest corner to the camera,
// and seam strips between the tiles that join any two resolutions without
// cracks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Game/Water/WaterSurface.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/AdvancedFrustum.h"
#include "Library/Math/ConvexHull.h"
#include "Library/Math/Frustum.h"
#include "Library/Util/Rect.h"

namespace {

// Vertices of a tile of resolution r: (2^r + 1)².
int64_t TileVertices(int resolution) {
    // Resolution 0 gives 4 vertices; resolution 7 gives 129² = 16,641.
    const int64_t n = int64_t{1} << resolution;
    return (n + 1) * (n + 1);
}

// Two triangles of three indices per cell: resolution 2 has 16 cells and 96 indices.
int64_t TileIndices(int resolution) {
    const int64_t n = int64_t{1} << resolution;
    return 6 * n * n;
}

// Calls seam(a, b) for every pair of drawn neighbours in grid order: b the
// tile after a along z (alongZ) or along x.
template <class Seam>
void ForEachDrawnPair(const IRect& grid, const std::vector<int>& resolutions, bool alongZ, Seam seam) {
    // The bounds skip the last row (along z) or last column (along x), which has no neighbour
    // after it. A tile at resolution −1 is not drawn and pairs with nothing.
    for (int row = 0; row + (alongZ ? 1 : 0) < grid.height; ++row) {
        for (int column = 0; column + (alongZ ? 0 : 1) < grid.width; ++column) {
            const int a = column + row * grid.width;
            const int b = a + (alongZ ? grid.width : 1);
            if (resolutions[static_cast<size_t>(a)] >= 0 && resolutions[static_cast<size_t>(b)] >= 0) {
                seam(a, b);
            }
        }
    }
}

// The hull's edge lines, for a quick test that a rectangle lies wholly
// outside one of them: then it cannot meet the hull, and the full test
// (corners inside, edges crossing, hull enclosed) is not needed. Most tiles
// of a view's grid outside the hull are settled this way.
class HullSides {
public:
    // Each edge records on which side the average of the hull's corners lies. For a convex hull of
    // three or more corners that average is inside, so that side is the inside.
    explicit HullSides(const ConvexHull& hull) {
        const std::vector<Vector2>& corners = hull.convexHull;
        if (corners.size() < 3) {
            return;  // no inside to tell apart
        }
        Vector2 centre(0.0f, 0.0f);
        for (const Vector2& corner : corners) {
            centre = centre + corner;
        }
        centre = centre * (1.0f / static_cast<float>(corners.size()));
        for (size_t k = 0; k < corners.size(); ++k) {
            const Vector2& a = corners[k];
            const Vector2& b = corners[(k + 1) % corners.size()];
            const float inside = Side(a, b, centre);
            // An edge whose line passes through the centre gives no inside side and is left out.
            // With no edges, SurelyApart answers false and the full test decides.
            if (inside != 0.0f) {
                edges.push_back({a, b, inside > 0.0f});
            }
        }
    }

    // Every corner of the rectangle strictly on the outer side of one edge line.
    bool SurelyApart(const Vector2& corner, const Vector2& size) const {
        const Vector2 corners[4] = {corner, Vector2(corner.x + size.x, corner.y),
                                    Vector2(corner.x + size.x, corner.y + size.y), Vector2(corner.x, corner.y + size.y)};
        for (const Edge& edge : edges) {
            bool apart = true;
            for (const Vector2& point : corners) {
                const float side = Side(edge.a, edge.b, point);
                // A corner on the line or on the inner side ends the test for this edge, so the
                // answer is conservative: false never claims the rectangle meets the hull.
                if (edge.insidePositive ? side >= 0.0f : side <= 0.0f) {
                    apart = false;
                    break;
                }
            }
            if (apart) {
                return true;
            }
        }
        return false;
    }

private:
    struct Edge {
        Vector2 a;
        Vector2 b;
        bool insidePositive;
    };

    // Twice the signed area of a, b, p: positive when p lies left of a→b, zero on the line.
    static float Side(const Vector2& a, const Vector2& b, const Vector2& p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }

    std::vector<Edge> edges;
};

// Grid coordinates stay this far inside the int range, so that cell
// arithmetic (origins, widened tile corners) cannot overflow.
constexpr double MAX_GRID_CELL = 1 << 30;

}  // namespace

// Builds one template per resolution r from 0 to M = maxTileResolution in shared arrays: vertex
// positions in fine cells, and 16-bit indices relative to the tile's first vertex. Every template
// spans the same 2^M cells, so coarser ones step 2^(M−r) cells. With M = 2, resolution 1 places 3
// × 3 vertices 2 cells apart.
void WaterSurface::PrecalculateTiles() {
    // Clears the previous build, because Serialize reruns this after reading a new M.
    tileVertexPositions.clear();
    delete[] tileIndices;
    tileIndices = nullptr;
    for (Tile* tile : tiles) {
        delete tile;
    }
    tiles.clear();

    std::vector<uint16_t> gathered;
    const int m = maxTileResolution;
    for (int r = 0; r <= m; ++r) {
        const int n = 1 << r;
        const int step = 1 << (m - r);
        // The offsets are taken before this resolution's pushes, so they point at its first
        // position and first index.
        tiles.push_back(new Tile{static_cast<int32_t>(tileVertexPositions.size()), (n + 1) * (n + 1),
                                 static_cast<int32_t>(gathered.size()), 6 * n * n});
        for (int b = 0; b <= n; ++b) {
            for (int a = 0; a <= n; ++a) {
                // Row by row with x running fastest: vertex (a, b) has local index a + b·(n + 1).
                // The seam code finds edge rows and columns by this layout.
                tileVertexPositions.push_back(IVector2(a * step, b * step));
            }
        }
        for (int b = 0; b < n; ++b) {
            for (int a = 0; a < n; ++a) {
                const int p = a + b * (n + 1);
                const int q = a + (b + 1) * (n + 1);
                // Cell (a, b) becomes triangles (p+1, p, q) and (p+1, q, q+1), with p its corner
                // in row b and q the same corner one row up. The indices fit uint16_t because M ≤
                // 7 keeps each template under 65,536 vertices.
                for (int index : {p + 1, p, q, p + 1, q, q + 1}) {
                    gathered.push_back(static_cast<uint16_t>(index));
                }
            }
        }
    }
    // Copied into a raw array that CreateTilesGeometry reads through Tile::indicesOffset.
    tileIndices = new uint16_t[gathered.size()];
    std::copy(gathered.begin(), gathered.end(), tileIndices);
}

// Runs every frame; an empty point list is treated by the overload as no water.
void WaterSurface::CreateTiledSurfaceMesh() {
    std::vector<Vector2> points;
    CalculateFrustumWaterIntersection(points);
    CreateTiledSurfaceMesh(points);
}

// The steps run in this order: grid, per-tile resolution, the 16-bit limit, array capacities,
// exact index count, vertices and indices, then the graphics buffers. The seams read
// usedTileBeginVertices, which only CreateTilesGeometry fills, so the two geometry passes must
// keep their order.
void WaterSurface::CreateTiledSurfaceMesh(std::vector<Vector2>& points) {
    // One point has no bounding rectangle: no water to speak of.
    if (points.size() < 2) {
        // Cleared so that stale resolutions from an earlier frame do not describe this one.
        usedTileResolutions.clear();
        usedTileBeginVertices.clear();
        return;
    }
    const ConvexHull hull(points);
    IRect grid;
    if (!CalculateTileGridDimensions(hull, grid)) {
        if (!hasWarnedOfGridSize) {
            Warning("WaterSurface: the visible water spans more than %lld tiles; it is not drawn\n",
                    static_cast<long long>(MAX_GRID_TILES));
            hasWarnedOfGridSize = true;
        }
        usedTileResolutions.clear();
        usedTileBeginVertices.clear();
        return;
    }
    bool noTileVisible = true;
    CalculateTileResolutions(grid, hull, noTileVisible);
    // Returns with mesh still null, as Update left it.
    if (noTileVisible) {
        return;
    }
    // Resolutions must be lowered before the arrays are sized, since both counts depend on them.
    LimitTileResolutions(grid);
    CheckGeometryArraysSizes(grid);

    // The estimate above may fall short of the seams' indices: grow the index
    // array to the exact count before anything is written.
    int64_t neededIndices = 3 * CountSeamTriangles(grid);
    for (int resolution : usedTileResolutions) {
        if (resolution >= 0) {
            neededIndices += TileIndices(resolution);
        }
    }
    if (neededIndices > maxIndices) {
        maxIndices = static_cast<int>(neededIndices);
        delete[] indices;
        indices = new uint16_t[static_cast<size_t>(maxIndices)];
    }

    PrepareVertexConstants();
    // Both counters hold the last written slot, so −1 means nothing written and each count is last
    // + 1.
    int lastVertex = -1;
    int lastIndex = -1;
    CreateTilesGeometry(grid, lastVertex, lastIndex);
    CreateTileSeamsGeometry(grid, lastVertex, lastIndex);
    const int vertexCount = lastVertex + 1;
    const int indexCount = lastIndex + 1;

    GraphicsManager* graphics = GraphicsManager::Instance();
    VertexUnit* unit = graphics->CreateVertexUnit(vertexDescriptor, vertexCount);
    AttributeStream* stream = graphics->CreateIndexStream(ATTRIBUTETYPE_U16, indexCount);
    if (!unit || !stream) {
        Error("WaterSurface: no vertex unit or index stream for %d vertices and %d indices", vertexCount,
              indexCount);
        // The unit is deleted and the stream released; mesh stays null, so nothing is drawn this
        // frame.
        delete unit;
        if (stream) {
            stream->Release();
        }
        return;
    }
    unit->Fill(vertices, vertexDescriptor, 0, vertexCount, LOCKFLAG_SAFE);
    stream->Fill(indices, GraphicsManager::CreateIndexStreamDescription(ATTRIBUTETYPE_U16), 0, indexCount,
                 LOCKFLAG_SAFE);
    // The mesh takes the unit and the stream. One batch draws all indexCount / 3 triangles with a
    // new material from CreateMaterial.
    mesh = new Mesh(unit, stream);
    material = CreateMaterial();
    mesh->AddBatch(0, 0, vertexCount, 0, indexCount / 3, material, PRIMITIVETYPE_TRIANGLELIST);
}

// Crosses the twelve edges of the view frustum with two horizontal planes and appends the hits as
// (x, z) points; returns whether any point was added. In the edge table, corners 0–3 and 4–7 each
// form a closed quad, and the last four pairs join the two quads.
bool WaterSurface::CalculateFrustumWaterIntersection(std::vector<Vector2>& points) {
    const AdvancedFrustum frustum(GraphicsManager::Instance()->CalcFrustum());
    Vector3 c[8];
    frustum.CalcCorners(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    static constexpr int EDGES[12][2] = {{0, 1}, {2, 3}, {0, 3}, {1, 2}, {4, 5}, {6, 7},
                                         {4, 7}, {5, 6}, {0, 4}, {3, 7}, {1, 5}, {2, 6}};
    const size_t before = points.size();
    for (const auto& edge : EDGES) {
        AddWaterplaneLineSegmentIntersection(points, c[edge[0]], c[edge[1]]);
    }
    return points.size() > before;
}

void WaterSurface::AddWaterplaneLineSegmentIntersection(std::vector<Vector2>& points, const Vector3& a,
                                                        const Vector3& b) const {
    // A horizontal edge cannot cross a horizontal plane, and the division below would be by zero.
    if (a.y == b.y) {
        return;
    }
    // The lowest and the highest the surface can reach.
    for (const float height : {waterLevel, waterLevel + 2.0f * K}) {
        // t is the fraction along a→b where y reaches the height. For example, a.y = 10, b.y = −10
        // and height 2 give t = 0.4. The ends are excluded, so a corner lying exactly on the plane
        // adds no point.
        const float t = (height - a.y) / (b.y - a.y);
        if (t > 0.0f && t < 1.0f) {
            const Vector2 point(a.x + t * (b.x - a.x), a.z + t * (b.z - a.z));
            // A degenerate view gives corners at infinity; the hull cannot order those.
            if (std::isfinite(point.x) && std::isfinite(point.y)) {
                points.push_back(point);
            }
        }
    }
}

// Finds the whole strides covering the hull's bounding box; a stride is one tile of 2^M cells plus
// tileSpacing seam cells. With M = 6, tileSpacing 1 and cells of 0.5 the stride is 65 and wx =
// 32.5. Then minX = −40 gives trunc(−1.23 − 1) = −2 and maxX = 40 gives trunc(1 + 1.23) = 2, which
// makes five columns.
bool WaterSurface::CalculateTileGridDimensions(const ConvexHull& hull, IRect& grid) const {
    const int stride = (1 << maxTileResolution) + tileSpacing;
    const float wx = static_cast<float>(stride) * gridSpacing.x;
    const float wz = static_cast<float>(stride) * gridSpacing.y;
    // In whole strides; the subtraction of 1 for a negative minimum gives one
    // tile more than a floor would when the minimum is an exact multiple.
    const float x0 = std::trunc(hull.minX >= 0.0f ? hull.minX / wx : hull.minX / wx - 1.0f);
    const float z0 = std::trunc(hull.minY >= 0.0f ? hull.minY / wz : hull.minY / wz - 1.0f);
    const float x1 = std::trunc(hull.maxX >= 0.0f ? 1.0f + hull.maxX / wx : hull.maxX / wx);
    const float z1 = std::trunc(hull.maxY >= 0.0f ? 1.0f + hull.maxY / wz : hull.maxY / wz);
    // Keeps each stride index small enough that stride times index, and the widened corners, stay
    // near MAX_GRID_CELL. The negated comparison below also rejects NaN.
    const double limit = MAX_GRID_CELL / static_cast<double>(stride) - 2.0;
    for (const float value : {x0, z0, x1, z1}) {
        if (!(std::fabs(static_cast<double>(value)) < limit)) {
            return false;
        }
    }
    const int64_t width = static_cast<int64_t>(x1) - static_cast<int64_t>(x0) + 1;
    const int64_t height = static_cast<int64_t>(z1) - static_cast<int64_t>(z0) + 1;
    // On false the caller warns once and draws nothing.
    if (width <= 0 || height <= 0 || width * height > MAX_GRID_TILES) {
        return false;
    }
    // grid.x and grid.y are in cells (stride times the stride index); width and height count
    // tiles.
    grid.Set(stride * static_cast<int>(x0), stride * static_cast<int>(z0), static_cast<int>(width),
             static_cast<int>(height));
    return true;
}

// Gives each tile a resolution, or −1 when it cannot show. The tile is tested widened by
// tileSpacing on every side, so a tile whose seams reach the hull is still drawn. Its resolution
// is the number of thresholds the nearest corner lies within.
void WaterSurface::CalculateTileResolutions(const IRect& grid, const ConvexHull& hull, bool& noTileVisible) {
    noTileVisible = true;
    const size_t count = static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height);
    // All tiles start hidden each frame; only tiles that pass the hull test get a value.
    usedTileResolutions.assign(count, -1);
    usedTileBeginVertices.assign(count, 0);
    const int m = maxTileResolution;
    const int n = 1 << m;
    const int stride = n + tileSpacing;
    const float gx = gridSpacing.x;
    const float gz = gridSpacing.y;
    const Vector2 widenedSize(static_cast<float>(n + 2 * tileSpacing) * gx,
                              static_cast<float>(n + 2 * tileSpacing) * gz);
    const HullSides sides(hull);
    for (int row = 0; row < grid.height; ++row) {
        for (int column = 0; column < grid.width; ++column) {
            const size_t tile = static_cast<size_t>(column + row * grid.width);
            const int ox = grid.x + column * stride;
            const int oz = grid.y + row * stride;
            // The tile widened by one seam on every side.
            const Vector2 corner(static_cast<float>(ox - tileSpacing) * gx, static_cast<float>(oz - tileSpacing) * gz);
            // The cheap edge-line test runs first; only rectangles it cannot rule out pay for the
            // full hull test.
            if (sides.SurelyApart(corner, widenedSize) || !hull.IntersectsRectangle(corner, widenedSize)) {
                continue;
            }
            noTileVisible = false;
            // The squared distance from the camera to the tile's nearest corner, taken at
            // waterLevel without the waves.
            float nearest = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const float x = static_cast<float>(ox + ((k & 1) ? n : 0)) * gx;
                const float z = static_cast<float>(oz + ((k & 2) ? n : 0)) * gz;
                const Vector3 offset(x - cameraPosition.x, waterLevel - cameraPosition.y, z - cameraPosition.z);
                const float d2 = offset.GetSquaredLength();
                nearest = k == 0 ? d2 : std::min(nearest, d2);
            }
            // Example with m = 3 and squared thresholds 100, 400, 900: a nearest of 250 passes 900
            // and 400 but not 100, so r stops at 1 and the resolution is 3 − 1 = 2. A tile beyond
            // every threshold gets 0.
            int r = m;
            while (r - 1 >= 0 && r - 1 < static_cast<int>(halfTileResolutionDistances.size()) &&
                   nearest <= static_cast<float>(halfTileResolutionDistances[static_cast<size_t>(r - 1)])) {
                --r;
            }
            usedTileResolutions[tile] = m - r;
        }
    }
}

// When the drawn tiles' template vertices exceed 65,536, lowers resolutions one step at a time,
// farthest tile first, taking each tile down to 0 before moving on, until the total fits. Seams
// add no vertices, so this sum is the whole vertex count. Going from resolution 7 to 6 saves
// 16,641 − 4,225 = 12,416 vertices.
void WaterSurface::LimitTileResolutions(const IRect& grid) {
    int64_t needed = 0;
    std::vector<int> drawn;
    for (size_t tile = 0; tile < usedTileResolutions.size(); ++tile) {
        if (usedTileResolutions[tile] >= 0) {
            needed += TileVertices(usedTileResolutions[tile]);
            drawn.push_back(static_cast<int>(tile));
        }
    }
    if (needed <= MAX_MESH_VERTICES) {
        return;
    }
    // The flag is never reset, so the warning appears once per surface.
    if (!hasWarnedOfVertexLimit) {
        Warning("WaterSurface: %lld vertices cannot be indexed with 16 bits; the farthest tiles are drawn coarser\n",
                static_cast<long long>(needed));
        hasWarnedOfVertexLimit = true;
    }
    // Farthest first (ties in grid order). Every tile at resolution 0 always
    // fits: the grid holds at most MAX_GRID_TILES tiles of 4 vertices.
    const int n = 1 << maxTileResolution;
    const int stride = n + tileSpacing;
    // Indexed by tile number; only drawn tiles get a distance.
    std::vector<float> distance(usedTileResolutions.size(), 0.0f);
    for (int tile : drawn) {
        const int ox = grid.x + (tile % grid.width) * stride;
        const int oz = grid.y + (tile / grid.width) * stride;
        float nearest = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float x = static_cast<float>(ox + ((k & 1) ? n : 0)) * gridSpacing.x;
            const float z = static_cast<float>(oz + ((k & 2) ? n : 0)) * gridSpacing.y;
            const Vector3 offset(x - cameraPosition.x, waterLevel - cameraPosition.y, z - cameraPosition.z);
            nearest = k == 0 ? offset.GetSquaredLength() : std::min(nearest, offset.GetSquaredLength());
        }
        distance[static_cast<size_t>(tile)] = nearest;
    }
    // stable_sort keeps ties in grid order, so the same view always lowers the same tiles.
    std::stable_sort(drawn.begin(), drawn.end(), [&distance](int a, int b) {
        return distance[static_cast<size_t>(a)] > distance[static_cast<size_t>(b)];
    });
    for (int tile : drawn) {
        int& resolution = usedTileResolutions[static_cast<size_t>(tile)];
        while (resolution > 0 && needed > MAX_MESH_VERTICES) {
            needed -= TileVertices(resolution) - TileVertices(resolution - 1);
            --resolution;
        }
        if (needed <= MAX_MESH_VERTICES) {
            break;
        }
    }
}

// Estimates the capacities and reallocates both arrays, emptied, when either is too small. The
// vertex estimate adds one per hidden tile. The index estimate may fall short of the seams, so the
// caller recounts the indices exactly afterwards.
void WaterSurface::CheckGeometryArraysSizes(const IRect& grid) {
    int64_t neededVertices = 0;
    int64_t neededIndices = 0;
    for (int resolution : usedTileResolutions) {
        if (resolution >= 0) {
            neededVertices += TileVertices(resolution);
            neededIndices += TileIndices(resolution);
        } else {
            ++neededVertices;
        }
    }
    // One full-resolution strip reserved per inner grid corner.
    neededIndices += 6 * (int64_t{1} << maxTileResolution) * (grid.width - 1) * (grid.height - 1);
    bool changed = false;
    if (neededVertices > maxVertices) {
        Warning("The value of maxVertices was too low (%i, should be at least %i). Will reallocate array!\n",
                maxVertices, static_cast<int>(neededVertices));
        maxVertices = static_cast<int>(neededVertices);
        changed = true;
    }
    if (neededIndices > maxIndices) {
        Warning("The value of maxIndices was too low (%i, should be at least %i). Will reallocate array!\n",
                maxIndices, static_cast<int>(neededIndices));
        maxIndices = static_cast<int>(neededIndices);
        changed = true;
    }
    if (changed) {
        // This runs before any vertex of the frame is written, so the lost contents are not
        // needed.
        ResetGeometryArrays();
    }
}

// Counts the triangles CreateTileSeamsGeometry adds, pass by pass, so that the index array can be
// sized exactly. A seam adds (ratio + 1) triangles for each coarse step, which equals 2^ra + 2^rb;
// for example, resolutions 3 and 1 give 8 + 2 = 10.
int64_t WaterSurface::CountSeamTriangles(const IRect& grid) const {
    auto resolution = [this](int tile) { return usedTileResolutions[static_cast<size_t>(tile)]; };
    // A seam between two tiles walks the coarse edge and adds one triangle
    // per coarse step and one per fine step; a corner of four tiles adds two.
    int64_t triangles = 0;
    auto seam = [&](int a, int b) { triangles += (int64_t{1} << resolution(a)) + (int64_t{1} << resolution(b)); };
    ForEachDrawnPair(grid, usedTileResolutions, true, seam);
    ForEachDrawnPair(grid, usedTileResolutions, false, seam);
    for (int row = 0; row + 1 < grid.height; ++row) {
        for (int column = 0; column + 1 < grid.width; ++column) {
            const int tile = column + row * grid.width;
            if (resolution(tile) >= 0 && resolution(tile + 1) >= 0 && resolution(tile + grid.width) >= 0 &&
                resolution(tile + grid.width + 1) >= 0) {
                triangles += 2;
            }
        }
    }
    return triangles;
}

// Writes each drawn tile's template vertices and indices in grid order and records the tile's
// first vertex in usedTileBeginVertices for the seams. Template indices are local, so each is
// shifted by that first vertex. The 16-bit casts hold because LimitTileResolutions kept the total
// at or below 65,536.
void WaterSurface::CreateTilesGeometry(const IRect& grid, int& lastVertex, int& lastIndex) {
    const int stride = (1 << maxTileResolution) + tileSpacing;
    for (int row = 0; row < grid.height; ++row) {
        for (int column = 0; column < grid.width; ++column) {
            const size_t tile = static_cast<size_t>(column + row * grid.width);
            const int resolution = usedTileResolutions[tile];
            if (resolution < 0) {
                continue;
            }
            // The tile origin in cells. Columns advance a full stride, which leaves tileSpacing
            // cells of gap for the seam.
            const int ox = grid.x + column * stride;
            const int oz = grid.y + row * stride;
            const int first = lastVertex + 1;
            usedTileBeginVertices[tile] = first;
            const Tile& pattern = *tiles[static_cast<size_t>(resolution)];
            for (int k = 0; k < pattern.vertexCount; ++k) {
                const IVector2& position = tileVertexPositions[static_cast<size_t>(pattern.vertexPositionsOffset + k)];
                AddVertex(grid, lastVertex, ox + position.x, oz + position.y);
            }
            for (int k = 0; k < pattern.indexCount; ++k) {
                ++lastIndex;
                indices[lastIndex] = static_cast<uint16_t>(first + tileIndices[pattern.indicesOffset + k]);
            }
        }
    }
}

void WaterSurface::AddVertex(const IRect& /*grid*/, int& lastVertex, int cellX, int cellZ) {
    ++lastVertex;
    Vertex& vertex = vertices[lastVertex];
    const float x = static_cast<float>(cellX) * gridSpacing.x;
    const float z = static_cast<float>(cellZ) * gridSpacing.y;
    // Through the query itself, so that a query at a vertex gives exactly its height.
    float h = 0.0f;
    Vector3 normal;
    CalculateWaveHeightAndNormal(Vector2(x, z), h, normal, 0.0f);
    vertex.x = x;
    // When every amplitude is positive, h stays within ±K, so the surface keeps between waterLevel
    // and waterLevel + 2K, the two planes the frustum test crosses.
    vertex.y = waterLevel + K + h;
    vertex.z = z;
    vertex.nx = normal.x;
    vertex.ny = normal.y;
    vertex.nz = normal.z;
    CalculateTextureCoordinates(x, z, vertex);
    StoreVertexColor(reinterpret_cast<unsigned char*>(&vertex.color), packedWaterColor);
}

void WaterSurface::AddTriangle(int& lastIndex, int p, int q, int s) {
    // The triangle winds in the order p, q, s as passed.
    for (const int vertex : {p, q, s}) {
        ++lastIndex;
        indices[lastIndex] = static_cast<uint16_t>(vertex);
    }
}

void WaterSurface::InterpolateVertex(int target, int p, int q, float t) {
    // (1 − t)·p + t·q: exactly q at t = 1, where the fine and the coarse
    // vertex are one grid point.
    const Vertex& from = vertices[p];
    const Vertex& to = vertices[q];
    Vertex& moved = vertices[target];
    const float s = 1.0f - t;
    // x, z and the texture coordinates keep the vertex's own grid point. Only height and normal
    // follow the coarse edge, and the blended normal is not renormalised.
    moved.y = s * from.y + t * to.y;
    moved.nx = s * from.nx + t * to.nx;
    moved.ny = s * from.ny + t * to.ny;
    moved.nz = s * from.nz + t * to.nz;
}

// Stitches each pair of drawn neighbours with triangles across the seam gap, walking the coarse
// tile's edge. Where the resolutions differ, the fine tile's edge vertices are moved onto the
// coarse edge, so the two sides meet. Only indices are added; every vertex used here was written
// by CreateTilesGeometry.
void WaterSurface::CreateTileSeamsGeometry(const IRect& grid, int& /*lastVertex*/, int& lastIndex) {
    auto resolution = [this](int tile) { return usedTileResolutions[static_cast<size_t>(tile)]; };
    auto begin = [this](int tile) { return usedTileBeginVertices[static_cast<size_t>(tile)]; };
    auto side = [&resolution](int tile) { return 1 << resolution(tile); };

    // Neighbours along z: A's last row faces B's first row.
    ForEachDrawnPair(grid, usedTileResolutions, true, [&](int a, int b) {
        const int nA = side(a);
        const int nB = side(b);
        // A is finer. For each coarse step along B's first row, ratio triangles fan from B's
        // vertex p to A's last-row vertices, then one triangle closes to p + 1.
        if (resolution(a) > resolution(b)) {
            const int ratio = 1 << (resolution(a) - resolution(b));
            int p = begin(b);
            // The first vertex of A's last row: (nA + 1)² minus one row. For nA = 4 that is 25 − 5
            // = 20.
            int f = begin(a) + (nA + 1) * (nA + 1) - (nA + 1);
            for (int step = 0; step < nB; ++step) {
                for (int j = 0; j < ratio; ++j) {
                    AddTriangle(lastIndex, p, f + j + 1, f + j);
                    // The fine vertex j + 1 steps into the coarse step takes the point (j + 1) /
                    // ratio of the way from p to p + 1.
                    InterpolateVertex(f + j + 1, p, p + 1, static_cast<float>(j + 1) / static_cast<float>(ratio));
                }
                AddTriangle(lastIndex, p, p + 1, f + ratio);
                f += ratio;
                p += 1;
            }
        } else {
            // B is finer or equal. The walk runs backwards from A's last vertex and from the end
            // of B's first row, begin(b) + nB. At equal resolutions ratio is 1 and no vertex
            // moves.
            const int ratio = 1 << (resolution(b) - resolution(a));
            const bool differ = resolution(a) != resolution(b);
            int p = begin(a) + (nA + 1) * (nA + 1) - 1;
            int f = begin(b) + nB;
            for (int step = 0; step < nA; ++step) {
                for (int j = 0; j < ratio; ++j) {
                    AddTriangle(lastIndex, p, f - j - 1, f - j);
                    if (differ) {
                        InterpolateVertex(f - j - 1, p, p - 1,
                                          static_cast<float>(j + 1) / static_cast<float>(ratio));
                    }
                }
                AddTriangle(lastIndex, p, p - 1, f - ratio);
                f -= ratio;
                p -= 1;
            }
        }
    });

    // Neighbours along x: A's last column faces B's first column.
    ForEachDrawnPair(grid, usedTileResolutions, false, [&](int a, int b) {
        const int nA = side(a);
        const int nB = side(b);
        // A is finer. The walk goes down B's first column from the first vertex of its last row,
        // in rows of nB + 1, and down A's last column from A's last vertex, in rows of nA + 1.
        // Each coarse step first closes with one triangle, then fans ratio triangles to A's moved
        // vertices.
        if (resolution(a) > resolution(b)) {
            const int ratio = 1 << (resolution(a) - resolution(b));
            int q = begin(b) + (nB + 1) * (nB + 1) - (nB + 1);
            int f = begin(a) + (nA + 1) * (nA + 1) - 1;
            for (int step = 0; step < nB; ++step) {
                // The vertex one row below q in B's first column.
                const int back = q - (nB + 1);
                AddTriangle(lastIndex, back, f, q);
                for (int j = 0; j < ratio; ++j) {
                    const int moved = f - (j + 1) * (nA + 1);
                    AddTriangle(lastIndex, back, moved, f - j * (nA + 1));
                    InterpolateVertex(moved, q, back, static_cast<float>(j + 1) / static_cast<float>(ratio));
                }
                q = back;
                f -= ratio * (nA + 1);
            }
        } else {
            const int ratio = 1 << (resolution(b) - resolution(a));
            const bool differ = resolution(a) != resolution(b);
            // B is finer or equal. The walk goes up A's last column from begin(a) + nA and up B's
            // first column from begin(b).
            int p = begin(a) + nA;
            int f = begin(b);
            for (int step = 0; step < nA; ++step) {
                const int next = p + nA + 1;
                AddTriangle(lastIndex, p, next, f);
                for (int j = 0; j < ratio; ++j) {
                    const int moved = f + (j + 1) * (nB + 1);
                    AddTriangle(lastIndex, next, moved, f + j * (nB + 1));
                    if (differ) {
                        InterpolateVertex(moved, p, next, static_cast<float>(j + 1) / static_cast<float>(ratio));
                    }
                }
                p = next;
                f += ratio * (nB + 1);
            }
        }
    });

    // Corners where four tiles meet.
    for (int row = 0; row + 1 < grid.height; ++row) {
        for (int column = 0; column + 1 < grid.width; ++column) {
            const int a = column + row * grid.width;
            const int b = a + 1;
            const int d = a + grid.width;
            const int e = d + 1;
            if (resolution(a) < 0 || resolution(b) < 0 || resolution(d) < 0 || resolution(e) < 0) {
                continue;
            }
            const int nA = side(a);
            const int nB = side(b);
            const int cornerB = begin(b) + (nB + 1) * (nB + 1) - (nB + 1);
            const int cornerA = begin(a) + (nA + 1) * (nA + 1) - 1;
            const int cornerD = begin(d) + side(d);
            const int cornerE = begin(e);
            AddTriangle(lastIndex, cornerB, cornerA, cornerD);
            AddTriangle(lastIndex, cornerB, cornerD, cornerE);
        }
    }
}
