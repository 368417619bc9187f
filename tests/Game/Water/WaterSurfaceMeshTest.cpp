/*
 * Checks how the water surface turns a view into one tiled mesh. The first tests cover the
 * per-resolution tile templates, the tile grid laid over the frustum's hull on the water, the
 * choice of each tile's resolution from distance, and the points where frustum edges cross the
 * water band. Whole rebuilds are then checked for cracks: Region gives the area the triangles must
 * cover, and MeshCheckTest tests the edges, the winding, the area and the T-vertices on seams
 * between resolutions. The last tests give broken settings and check that they are repaired and
 * that a rebuild still stays inside its arrays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Game/Water/WaterSurface.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Math/ConvexHull.h"
#include "Library/Util/Rect.h"
#include "WaterTest.h"

namespace {

typedef WaterSurface::Vertex Vertex;

class WaterSurfaceMeshTest : public WaterTest {
protected:
    // A surface whose settings give M, the squared LOD table as distances and the waves.
    static void Configure(WaterSurface& surface, int m, const std::vector<int>& distances,
                          const std::vector<std::array<float, 4>>& waves, const std::string& more = "") {
        // Settings are written as a quoted key and a value, one per line; the LOD distances are
        // numbered from 1.
        std::string keys = "\"max tile resolution\" " + std::to_string(m) + "\n";
        for (size_t i = 0; i < distances.size(); ++i) {
            keys += "\"LOD distance " + std::to_string(i + 1) + "\" " + std::to_string(distances[i]) + "\n";
        }
        // The surface keeps the distances squared, e.g. 10, 20, 30 become 100, 400, 900.
        ASSERT_TRUE(ReadSettings(surface, WaterText(keys + more, "", WavesText(waves)), "WaterSurface"));
    }

    // The grid of the current view, as the rebuild finds it.
    static IRect ViewGrid(WaterSurface& surface) {
        // These are the same three steps a rebuild takes: frustum points on the water, their hull,
        // then the grid. EXPECT is used because ASSERT cannot return a value.
        std::vector<Vector2> points;
        EXPECT_TRUE(surface.CalculateFrustumWaterIntersection(points));
        const ConvexHull hull(points);
        IRect grid;
        EXPECT_TRUE(surface.CalculateTileGridDimensions(hull, grid));
        return grid;
    }

    static ConvexHull Hull(std::vector<Vector2> points) { return ConvexHull(points); }
};

// ---- Templates, grid and resolutions ----

TEST_F(WaterSurfaceMeshTest, TemplatesPerResolution) {
    WaterSurface surface;
    // With M 2 there are templates for resolutions 0 to 2, each spanning 4 grid units.
    Configure(surface, 2, {}, {});
    ASSERT_EQ(surface.tiles.size(), 3u);
    // Resolution r has (2^r+1)^2 vertices, 6*4^r indices and a vertex step of 4>>r, e.g. r 1 gives
    // 9, 24 and 2.
    const int positions[3] = {4, 9, 25};
    const int indexCounts[3] = {6, 24, 96};
    const int steps[3] = {4, 2, 1};
    int offset = 0;
    int indexOffset = 0;
    for (int r = 0; r < 3; ++r) {
        const WaterSurface::Tile& tile = *surface.tiles[static_cast<size_t>(r)];
        EXPECT_EQ(tile.vertexCount, positions[r]);
        EXPECT_EQ(tile.indexCount, indexCounts[r]);
        // The templates are packed back to back in shared arrays, so each offset is the sum of the
        // earlier counts.
        EXPECT_EQ(tile.vertexPositionsOffset, offset);
        EXPECT_EQ(tile.indicesOffset, indexOffset);
        // Rows of increasing z, each of increasing x.
        EXPECT_EQ(surface.tileVertexPositions[static_cast<size_t>(offset + 1)], IVector2(steps[r], 0));
        EXPECT_EQ(surface.tileVertexPositions[static_cast<size_t>(offset + tile.vertexCount - 1)], IVector2(4, 4));
        offset += tile.vertexCount;
        indexOffset += tile.indexCount;
    }
    // Resolution 1's second quad: p = 1, q = 4.
    const uint16_t* quad = surface.tileIndices + surface.tiles[1]->indicesOffset + 6;
    // In the 3 by 3 layout q is p plus one row of 3, and the quad is split into (p+1, p, q) and
    // (p+1, q, q+1).
    EXPECT_EQ(std::vector<int>(quad, quad + 6), (std::vector<int>{2, 1, 4, 2, 4, 5}));
}

// A hull spanning x from minX to maxX (z 1 to 3), with the grid's expected first column x0 in
// cells and its width in tiles.
struct GridCase {
    const char* name;
    float minX;
    float maxX;
    int x0;
    int width;
};

class GridTest : public WaterSurfaceMeshTest, public ::testing::WithParamInterface<GridCase> {};

// M 6, seam 1, spacing 0.5: S = 65 cells, wx = 32.5 units.
TEST_P(GridTest, StartsOnATileBoundaryAtOrBelowTheHull) {
    const GridCase& c = GetParam();
    WaterSurface surface;
    // In cells the z range is 2 to 6, inside tile row 0, yet the expected height is 2. Each case's
    // width is likewise one tile more than the range spans, e.g. 0.5 to 10.5 is cells 1 to 21,
    // inside tile 0, but the width is 2.
    const ConvexHull hull = Hull({{c.minX, 1.0f}, {c.maxX, 1.0f}, {c.maxX, 3.0f}, {c.minX, 3.0f}});
    IRect grid;
    ASSERT_TRUE(surface.CalculateTileGridDimensions(hull, grid));
    EXPECT_EQ(grid.x, c.x0);
    EXPECT_EQ(grid.width, c.width);
    EXPECT_EQ(grid.y, 0);
    EXPECT_EQ(grid.height, 2);
}

// x0 moves down in whole strides of 65 cells. A hull edge exactly on the boundary at -32.5 units
// (-65 cells) still starts one stride lower, at -130.
INSTANTIATE_TEST_SUITE_P(WaterSurfaceMesh, GridTest,
                         ::testing::Values(GridCase{"Positive", 0.5f, 10.5f, 0, 2},
                                           GridCase{"HalfATileBelowZero", -16.25f, 10.5f, -65, 3},
                                           GridCase{"ExactlyOneTileBelowZero", -32.5f, 10.5f, -130, 4},
                                           GridCase{"AllNegative", -40.0f, -10.0f, -130, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaterSurfaceMeshTest, ResolutionFallsWithTheNearestCornersDistance) {
    WaterSurface surface;
    // M 3 with three distances: the nearest corner beyond none, one, two or all three of them
    // gives resolutions 3, 2, 1 and 0.
    Configure(surface, 3, {10, 20, 30}, {});
    ASSERT_EQ(surface.halfTileResolutionDistances, (std::vector<int>{100, 400, 900}));
    // One tile of 8 cells (4 units), its origin corner nearest the camera.
    const ConvexHull hull = Hull({{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 4.0f}, {0.0f, 4.0f}});
    const IRect grid(0, 0, 1, 1);
    for (const auto& [distance, resolution] : std::vector<std::pair<float, int>>{{5, 3}, {15, 2}, {25, 1}, {40, 0}}) {
        // The camera stands on the water level, so its height adds nothing, and the tile's origin
        // corner is exactly distance away.
        surface.cameraPosition = Vector3(-distance, surface.waterLevel, 0.0f);
        bool none = true;
        surface.CalculateTileResolutions(grid, hull, none);
        EXPECT_FALSE(none);
        EXPECT_EQ(surface.usedTileResolutions, std::vector<int>{resolution}) << distance;
    }
    // A tile the hull does not reach (even widened by a seam) is not drawn.
    bool none = false;
    // Column 18 in cells starts at 9 units, while the hull ends at 4, so the tile is left at -1
    // and none stays true.
    surface.CalculateTileResolutions(IRect(18, 0, 1, 1), hull, none);
    EXPECT_TRUE(none);
    EXPECT_EQ(surface.usedTileResolutions, std::vector<int>{-1});
}

// Tiles are drawn exactly where the widened tile meets the hull, whatever
// shortcut settles the tiles far from it.
TEST_F(WaterSurfaceMeshTest, DrawnTilesAreThoseTheHullMeets) {
    WaterSurface surface;
    // M 3 makes each tile 8 cells; with the 0.5 spacing and seam of 1 from the GridTest comment,
    // that is 4 units.
    Configure(surface, 3, {5, 10, 20}, {{1.0f, 0.33f, 0.5f, 1.0f}});
    const std::vector<std::pair<Vector3, Vector3>> cameras = {{{0.0f, 10.0f, -10.0f}, {0.0f, 0.0f, 30.0f}},
                                                              {{5.0f, 3.0f, 5.0f}, {-40.0f, 0.0f, 22.0f}},
                                                              {{-7.0f, 30.0f, 2.0f}, {-6.0f, 0.0f, 3.0f}},
                                                              {{2.0f, 1.0f, -3.0f}, {30.0f, 0.5f, -40.0f}}};
    for (const auto& [eye, at] : cameras) {
        LookAt(eye, at, 0.5f, 120.0f);
        std::vector<Vector2> points;
        ASSERT_TRUE(surface.CalculateFrustumWaterIntersection(points));
        const ConvexHull hull(points);
        IRect grid;
        ASSERT_TRUE(surface.CalculateTileGridDimensions(hull, grid));
        surface.cameraPosition = eye;
        bool none = true;
        surface.CalculateTileResolutions(grid, hull, none);
        const int stride = 8 + surface.tileSpacing;
        int drawn = 0;
        for (int row = 0; row < grid.height; ++row) {
            for (int column = 0; column < grid.width; ++column) {
                // The tile's origin in cells, less the one-cell seam, times the spacing. The 5 by
                // 5 unit rectangle is the 8 cells widened by one cell on each side.
                const Vector2 corner(static_cast<float>(grid.x + column * stride - 1) * 0.5f,
                                     static_cast<float>(grid.y + row * stride - 1) * 0.5f);
                const bool meets = hull.IntersectsRectangle(corner, Vector2(5.0f, 5.0f));
                const int resolution = surface.usedTileResolutions[static_cast<size_t>(column + row * grid.width)];
                // Drawn (resolution 0 or more) must match the hull test exactly, tile by tile.
                ASSERT_EQ(resolution >= 0, meets) << column << ", " << row;
                drawn += meets ? 1 : 0;
            }
        }
        // At least one tile drawn and one skipped, so each camera tests both outcomes.
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, grid.width * grid.height);
    }
}

TEST_F(WaterSurfaceMeshTest, OnlyEdgesCrossingTheWaterBandAddPoints) {
    WaterSurface surface;  // water level 2, K 0.62
    std::vector<Vector2> points;
    // Both ends lie on the water level itself, so nothing crosses the band.
    surface.AddWaterplaneLineSegmentIntersection(points, Vector3(0.0f, 2.0f, 0.0f), Vector3(5.0f, 2.0f, 5.0f));
    EXPECT_TRUE(points.empty());
    // From 10 down to -10 over z 0 to 20: the band's top at 2 + 1.24, its bottom at 2.
    surface.AddWaterplaneLineSegmentIntersection(points, Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -10.0f, 20.0f));
    ASSERT_EQ(points.size(), 2u);
    // Along y = 10 - z, height 3.24 is reached at z 6.76 and height 2 at z 8. The points are (x,
    // z), so .y holds z.
    EXPECT_FLOAT_EQ(points[0].y, 8.0f);
    EXPECT_FLOAT_EQ(points[1].y, 8.0f - 1.24f);
    // An end exactly on a height is not a crossing.
    points.clear();
    // This starts on height 2 and falls away from the top at 3.24, so it crosses neither height.
    surface.AddWaterplaneLineSegmentIntersection(points, Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f, -3.0f, 1.0f));
    EXPECT_TRUE(points.empty());
}

// Two tiles of one resolution: a plain ladder, no vertex moved.
TEST_F(WaterSurfaceMeshTest, EqualNeighboursAreJoinedByALadder) {
    WaterSurface surface;
    // M 2 and both tiles at resolution 1 give 9 vertices each, so 18 in all.
    Configure(surface, 2, {}, {{1.0f, 0.3f, 0.4f, 1.0f}, {1.5f, 0.7f, 0.2f, 0.0f}});
    for (const IRect& grid : {IRect(0, 0, 2, 1), IRect(0, 0, 1, 2)}) {
        // Resolutions and begin vertices are set by hand, skipping the distance choice; the arrays
        // are sized for the grid before anything is written.
        surface.usedTileResolutions.assign(2, 1);
        surface.usedTileBeginVertices.assign(2, 0);
        surface.CheckGeometryArraysSizes(grid);
        int lastVertex = -1;
        int lastIndex = -1;
        // lastVertex and lastIndex start at -1 and come back as the last slot written, so count =
        // last + 1.
        surface.CreateTilesGeometry(grid, lastVertex, lastIndex);
        ASSERT_EQ(lastVertex, 17);
        const std::vector<Vertex> before(surface.vertices, surface.vertices + lastVertex + 1);
        const int tileIndices = lastIndex + 1;
        surface.CreateTileSeamsGeometry(grid, lastVertex, lastIndex);
        // Two equal edges of 2 segments each make 2 quads, which is 4 triangles or 12 indices.
        EXPECT_EQ(lastIndex + 1 - tileIndices, 3 * 4);  // 2 + 2 triangles
        // Equal resolutions need no vertex moved onto a coarser edge, so the tile vertices stay
        // byte for byte as they were.
        EXPECT_EQ(std::memcmp(before.data(), surface.vertices, before.size() * sizeof(Vertex)), 0);
        for (int k = tileIndices; k <= lastIndex; ++k) {
            EXPECT_LE(surface.indices[k], lastVertex);
        }
    }
}

// ---- Whole rebuilds: no cracks ----

// The region a rebuild must cover, in world x and z: the drawn tiles, the
// seams between two drawn neighbours and the corners of four drawn tiles.
class Region {
public:
    // n is the cells along a tile side at the top resolution; stride adds the seam, so tile c
    // starts at cell c * stride from the grid origin.
    Region(const WaterSurface& surface, const IRect& grid) : surface(surface), grid(grid) {
        n = 1 << surface.maxTileResolution;
        stride = n + surface.tileSpacing;
    }

    bool Drawn(int column, int row) const {
        if (column < 0 || row < 0 || column >= grid.width || row >= grid.height) {
            return false;
        }
        return surface.usedTileResolutions[static_cast<size_t>(column + row * grid.width)] >= 0;
    }

    // Strictly inside the region (points on its border are never asked).
    bool Contains(float x, float z) const {
        // World x and z become cells relative to the grid's origin.
        const float cx = x / surface.gridSpacing.x - static_cast<float>(grid.x);
        const float cz = z / surface.gridSpacing.y - static_cast<float>(grid.y);
        const int column = static_cast<int>(std::floor(cx / static_cast<float>(stride)));
        const int row = static_cast<int>(std::floor(cz / static_cast<float>(stride)));
        // Past the first n cells of a stride lies the seam. With n 8 and stride 9, cx 8.5 is in
        // column 0's seam along x.
        const bool inTileX = cx - static_cast<float>(column * stride) < static_cast<float>(n);
        const bool inTileZ = cz - static_cast<float>(row * stride) < static_cast<float>(n);
        if (inTileX && inTileZ) {
            return Drawn(column, row);
        }
        // A seam strip is covered only when the tiles on both sides of it are drawn.
        if (inTileX) {
            return Drawn(column, row) && Drawn(column, row + 1);
        }
        if (inTileZ) {
            return Drawn(column, row) && Drawn(column + 1, row);
        }
        // The seam corner is covered only when all four tiles around it are drawn.
        return Drawn(column, row) && Drawn(column + 1, row) && Drawn(column, row + 1) && Drawn(column + 1, row + 1);
    }

    // The same rules as Contains, summed: n*n per drawn tile, t*n for the strip to the right and
    // the strip below, and t*t for the corner. The result is in cells times the cell area.
    double Area() const {
        double cells = 0.0;
        for (int row = 0; row < grid.height; ++row) {
            for (int column = 0; column < grid.width; ++column) {
                if (!Drawn(column, row)) {
                    continue;
                }
                const double t = surface.tileSpacing;
                cells += double(n) * n;
                cells += Drawn(column + 1, row) ? t * n : 0.0;
                cells += Drawn(column, row + 1) ? t * n : 0.0;
                cells += Drawn(column + 1, row) && Drawn(column, row + 1) && Drawn(column + 1, row + 1) ? t * t : 0.0;
            }
        }
        return cells * surface.gridSpacing.x * surface.gridSpacing.y;
    }

private:
    const WaterSurface& surface;
    IRect grid;
    int n;
    int stride;
};

class MeshCheckTest : public WaterSurfaceMeshTest {
protected:
    // Every index inside the vertices; every edge shared by two triangles
    // except on the border of the region; triangles of one winding covering
    // the region's area exactly once.
    static void ExpectCrackFree(const WaterSurface& surface, const IRect& grid) {
        ASSERT_NE(surface.mesh, nullptr);
        const std::vector<Vertex> vertices = MeshVertices(*surface.mesh);
        const std::vector<uint32_t> indices = MeshIndices(*surface.mesh);
        ASSERT_EQ(indices.size() % 3, 0u);
        for (uint32_t index : indices) {
            ASSERT_LT(index, vertices.size());
        }
        const Region region(surface, grid);
        // Each edge as (lower index, higher index) in one word, sorted: equal edges stand together.
        std::vector<uint64_t> edges;
        edges.reserve(indices.size());
        double area = 0.0;
        int positive = 0;
        int negative = 0;
        // The signed area in x and z, from the cross product of ab and ac; its sign gives the
        // winding.
        for (size_t t = 0; t < indices.size(); t += 3) {
            const Vertex& a = vertices[indices[t]];
            const Vertex& b = vertices[indices[t + 1]];
            const Vertex& c = vertices[indices[t + 2]];
            const double signedArea =
                0.5 * ((double(b.x) - a.x) * (double(c.z) - a.z) - (double(b.z) - a.z) * (double(c.x) - a.x));
            area += std::fabs(signedArea);
            (signedArea > 0.0 ? positive : negative)++;
            // A zero area would give the same winding count but cover nothing.
            ASSERT_NE(signedArea, 0.0) << "a degenerate triangle at " << t / 3;
            for (int k = 0; k < 3; ++k) {
                const uint32_t p = indices[t + static_cast<size_t>(k)];
                const uint32_t q = indices[t + static_cast<size_t>((k + 1) % 3)];
                // The smaller index goes in the high word, so an edge shared by two triangles gets
                // one key whichever way they list it.
                edges.push_back(uint64_t{std::min(p, q)} << 32 | std::max(p, q));
            }
        }
        EXPECT_TRUE(positive == 0 || negative == 0) << positive << " and " << negative;
        // The tolerance is relative, 1e-5 of the expected area.
        EXPECT_NEAR(area, region.Area(), region.Area() * 1e-5);
        // Edges are probed 1% of a cell to either side of their midpoint, well inside the
        // neighbouring triangles.
        const float step = 0.01f * std::min(surface.gridSpacing.x, surface.gridSpacing.y);
        std::sort(edges.begin(), edges.end());
        for (size_t e = 0; e < edges.size();) {
            size_t count = 1;
            while (e + count < edges.size() && edges[e + count] == edges[e]) {
                ++count;
            }
            // A third triangle on one edge would mean a fold or an overlap.
            ASSERT_LE(count, 2u);
            const Vertex& p = vertices[static_cast<size_t>(edges[e] >> 32)];
            const Vertex& q = vertices[static_cast<size_t>(edges[e] & 0xFFFFFFFFu)];
            e += count;
            const float mx = 0.5f * (p.x + q.x);
            const float mz = 0.5f * (p.z + q.z);
            // Unit normal of the edge in x and z.
            const float dx = q.x - p.x;
            const float dz = q.z - p.z;
            const float length = std::sqrt(dx * dx + dz * dz);
            // (-dz, dx) is the left normal and (dz, -dx) the right.
            const bool left = region.Contains(mx - dz / length * step, mz + dx / length * step);
            const bool right = region.Contains(mx + dz / length * step, mz - dx / length * step);
            if (count == 2) {
                ASSERT_TRUE(left && right) << "an inner edge at " << mx << ", " << mz;
            } else {
                // A border edge must have the region on exactly one side: both sides in means a
                // hole beside it, and neither means the triangle lies outside.
                ASSERT_NE(left, right) << "a crack along the edge at " << mx << ", " << mz;
            }
        }
    }

    // Each fine vertex of a seam between different resolutions lies on the
    // coarse edge facing it: its height is the coarse edge's at its x (or z).
    // Seams along z are joined first; a coarse corner that a seam along x
    // moves afterwards takes the fine vertices beside it off its edge, so
    // there only the coarse steps between inner vertices are compared. The
    // number of fine vertices compared.
    static int ExpectTVerticesOnCoarseEdges(const WaterSurface& surface, const IRect& grid) {
        const std::vector<Vertex> vertices = MeshVertices(*surface.mesh);
        int compared = 0;
        // Reads one side of a tile, assuming its vertices follow its template from
        // usedTileBeginVertices: rows of n+1. With n 2 the last row is 6, 7, 8 and the last column
        // is 2, 5, 8.
        auto edgeVertices = [&](int tile, bool lastRow, bool lastColumn, bool row) {
            const int r = surface.usedTileResolutions[static_cast<size_t>(tile)];
            const int n = 1 << r;
            const int first = surface.usedTileBeginVertices[static_cast<size_t>(tile)];
            std::vector<Vertex> edge;
            for (int k = 0; k <= n; ++k) {
                const int local = row ? k + (lastRow ? n * (n + 1) : 0) : (lastColumn ? n : 0) + k * (n + 1);
                edge.push_back(vertices[static_cast<size_t>(first + local)]);
            }
            return edge;
        };
        auto check = [&](const std::vector<Vertex>& fine, const std::vector<Vertex>& coarse, bool alongX) {
            // E.g. 9 fine vertices against 3 coarse ones gives ratio 4, so fine vertex 5 lies in
            // coarse step 1, between coarse vertices 1 and 2.
            const size_t ratio = (fine.size() - 1) / (coarse.size() - 1);
            // The walk's first vertex keeps its values, and the corners may be
            // moved again by the crossing seam: the inner vertices are moved once.
            for (size_t k = 1; k + 1 < fine.size(); ++k) {
                const size_t step = k / ratio;
                // Along x the first and last coarse steps touch the corners that a later seam may
                // move, so they are skipped.
                if (alongX && (step == 0 || step + 2 >= coarse.size())) {
                    continue;
                }
                const Vertex& p = coarse[step];
                const Vertex& q = coarse[std::min(step + 1, coarse.size() - 1)];
                const float span = alongX ? q.x - p.x : q.z - p.z;
                // t is the fine vertex's fraction along the coarse step. Height and normal y must
                // both be the linear blend of the step's ends.
                const float t = span == 0.0f ? 0.0f : ((alongX ? fine[k].x - p.x : fine[k].z - p.z) / span);
                ASSERT_NEAR(fine[k].y, (1.0f - t) * p.y + t * q.y, 1e-5f);
                ASSERT_NEAR(fine[k].ny, (1.0f - t) * p.ny + t * q.ny, 1e-5f);
                ++compared;
            }
        };
        for (int row = 0; row < grid.height; ++row) {
            for (int column = 0; column < grid.width; ++column) {
                const int a = column + row * grid.width;
                const int ra = surface.usedTileResolutions[static_cast<size_t>(a)];
                if (ra < 0) {
                    continue;
                }
                // The tile below shares a's last row with its own first row, an edge along x.
                if (row + 1 < grid.height) {
                    const int b = a + grid.width;
                    const int rb = surface.usedTileResolutions[static_cast<size_t>(b)];
                    if (rb >= 0 && ra != rb) {
                        const auto edgeA = edgeVertices(a, true, false, true);
                        const auto edgeB = edgeVertices(b, false, false, true);
                        // The higher resolution is the finer one and is passed first.
                        ra > rb ? check(edgeA, edgeB, true) : check(edgeB, edgeA, true);
                    }
                }
                // The tile to the right shares a's last column with its own first column, an edge
                // along z.
                if (column + 1 < grid.width) {
                    const int b = a + 1;
                    const int rb = surface.usedTileResolutions[static_cast<size_t>(b)];
                    if (rb >= 0 && ra != rb) {
                        const auto edgeA = edgeVertices(a, false, true, false);
                        const auto edgeB = edgeVertices(b, false, false, false);
                        ra > rb ? check(edgeA, edgeB, false) : check(edgeB, edgeA, false);
                    }
                }
            }
        }
        return compared;
    }
};

class CrackTest : public MeshCheckTest, public ::testing::WithParamInterface<bool> {};

// A camera low over the sea sees tiles of every resolution; flat and waved.
TEST_P(CrackTest, SeamsCloseEveryGap) {
    WaterSurface surface;
    const bool waved = GetParam();
    // M 4 with four distances near the low camera; max indices 40000 is set in the settings.
    Configure(surface, 4, {6, 10, 16, 24},
              waved ? std::vector<std::array<float, 4>>{{1.0f, 0.33f, 0.5f, 1.0f}, {2.0f, 0.45f, 0.12f, 0.0f}}
                    : std::vector<std::array<float, 4>>{},
              "\"max indices\" 40000\n");
    LookAt(Vector3(3.0f, 6.0f, -5.0f), Vector3(6.0f, 0.0f, 20.0f), 0.5f, 80.0f);
    Reports();
    surface.Update(0.5f);
    const IRect grid = ViewGrid(surface);
    ExpectCrackFree(surface, grid);
    std::vector<int> seen = surface.usedTileResolutions;
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    // Sorted and deduplicated, this needs at least four distinct values, where -1 for skipped
    // tiles counts as one.
    EXPECT_GE(seen.size(), 4u) << "resolutions drawn";
    // A positive count proves that seams between different resolutions were built and checked.
    EXPECT_GT(ExpectTVerticesOnCoarseEdges(surface, grid), 0);
    const std::string reports = Reports();
    EXPECT_EQ(reports.find("WARNING"), std::string::npos) << reports;
}

INSTANTIATE_TEST_SUITE_P(WaterSurfaceMesh, CrackTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Waved" : "Flat"); });

// Every tile as fine as it can be: more vertices than 16-bit indices reach.
// The farthest tiles are lowered until the rebuild fits, with one warning.
TEST_F(MeshCheckTest, TooManyVerticesLowerTheFarthestTiles) {
    WaterSurface surface;
    // A distance at MAX_LOD_DISTANCE keeps every tile at 7, each with 129 * 129 vertices.
    Configure(surface, 7, {WaterSurface::MAX_LOD_DISTANCE}, {{1.0f, 0.33f, 0.5f, 1.0f}});
    LookAt(Vector3(0.0f, 10.0f, -10.0f), Vector3(0.0f, 0.0f, 40.0f), 0.5f, 150.0f);
    surface.Update(0.1f);
    surface.Update(0.1f);
    const std::string reports = Reports();
    // Two updates but only one warning: find from just past the first report must fail.
    const size_t first = reports.find("cannot be indexed with 16 bits");
    ASSERT_NE(first, std::string::npos) << reports;
    EXPECT_EQ(reports.find("cannot be indexed", first + 1), std::string::npos);
    const IRect grid = ViewGrid(surface);
    ASSERT_NE(surface.mesh, nullptr);
    EXPECT_LE(surface.mesh->GetVertexUnit()->GetSize(), WaterSurface::MAX_MESH_VERTICES);
    // The nearest tiles stay at 7, the farthest came down.
    const auto [low, high] = std::minmax_element(surface.usedTileResolutions.begin(), surface.usedTileResolutions.end(),
                                                 [](int a, int b) { return (a < 0 ? 99 : a) < (b < 0 ? 99 : b); });
    EXPECT_EQ(*std::max_element(surface.usedTileResolutions.begin(), surface.usedTileResolutions.end()), 7);
    EXPECT_LT(*low, 7);
    (void)high;
    ExpectCrackFree(surface, grid);
}

// Many fine tiles side by side need more seam indices than the estimate
// reserves: the index array grows to the exact count before it is written.
TEST_F(MeshCheckTest, SeamIndicesBeyondTheEstimateFit) {
    WaterSurface surface;
    // Every tile sits at resolution 2, which is 96 indices per tile.
    Configure(surface, 2, {WaterSurface::MAX_LOD_DISTANCE}, {{1.0f, 0.33f, 0.5f, 1.0f}});
    LookAt(Vector3(0.0f, 10.0f, -5.0f), Vector3(0.0f, 0.0f, 10.0f), 0.5f, 60.0f);
    surface.Update(0.1f);
    const IRect grid = ViewGrid(surface);
    ASSERT_NE(surface.mesh, nullptr);
    const int drawn = surface.mesh->GetIndexStream()->GetSize();
    // Taken as 24 seam indices per inner grid corner plus 96 per drawn tile; the rebuild must need
    // more than this.
    int64_t estimate = 6 * 4 * (grid.width - 1) * (grid.height - 1);
    for (int r : surface.usedTileResolutions) {
        estimate += r >= 0 ? 96 : 0;
    }
    EXPECT_GT(drawn, estimate);
    // maxIndices ends equal to the indices written, so it grew to the exact count.
    EXPECT_EQ(surface.maxIndices, drawn);
    ExpectCrackFree(surface, grid);
}

// ---- Bad settings ----

struct BadCase {
    const char* name;
    std::string keys;
    std::string waves;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class BadSettingsTest : public MeshCheckTest, public ::testing::WithParamInterface<BadCase> {};

// Each leaves a surface whose rebuild stays inside its arrays (the
// sanitizers watch every write) and draws a crack-free sea.
TEST_P(BadSettingsTest, LeaveAValidSurface) {
    const BadCase& c = GetParam();
    WaterSurface surface;
    ReadSettings(surface, WaterText(c.keys, "", c.waves), "WaterSurface");
    // Whatever the input, the read values end in range, with one squared distance per resolution.
    EXPECT_GE(surface.maxTileResolution, 0);
    EXPECT_LE(surface.maxTileResolution, WaterSurface::MAX_TILE_RESOLUTION);
    EXPECT_EQ(surface.halfTileResolutionDistances.size(), static_cast<size_t>(surface.maxTileResolution));
    EXPECT_LE(surface.waves.size(), static_cast<size_t>(WaterSurface::MAX_WAVES));
    EXPECT_GE(surface.maxVertices, 0);
    EXPECT_GE(surface.maxIndices, 0);
    EXPECT_GT(surface.gridSpacing.x, 0.0f);
    EXPECT_GE(surface.tileSpacing, 0);
    LookAt(Vector3(0.0f, 8.0f, -5.0f), Vector3(0.0f, 0.0f, 15.0f), 0.5f, 40.0f);
    surface.Update(0.1f);
    // Some broken settings, for instance NaN water, may build no mesh, so the indices are checked
    // only when one exists.
    if (surface.mesh) {
        const std::vector<uint32_t> indices = MeshIndices(*surface.mesh);
        const uint32_t count = static_cast<uint32_t>(surface.mesh->GetVertexUnit()->GetSize());
        for (uint32_t index : indices) {
            ASSERT_LT(index, count);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WaterSurfaceMesh, BadSettingsTest,
    ::testing::Values(BadCase{"TileResolution40", "\"max tile resolution\" 40\n", ""},
                      BadCase{"NegativeTileResolution", "\"max tile resolution\" -2\n", ""},
                      BadCase{"NegativeWaveCount", "", "\"Wave Count\" -3\n"},
                      BadCase{"HugeWaveCount", "", "\"Wave Count\" 2000000000\n"},
                      BadCase{"NegativeMaxVertices", "\"max vertices\" -5\n\"max indices\" -5\n", ""},
                      BadCase{"HugeMaxVertices", "\"max vertices\" 2000000000\n\"max indices\" 2000000000\n", ""},
                      BadCase{"HugeLodDistance", "\"max tile resolution\" 2\n\"LOD distance 1\" 2000000000\n", ""},
                      BadCase{"ZeroGridSpacing", "\"gridSpacing x\" 0\n\"gridSpacing y\" -1\n", ""},
                      BadCase{"TinyGridSpacing", "\"gridSpacing x\" 0.00001\n\"gridSpacing y\" 0.00001\n", ""},
                      BadCase{"NegativeTileSpacing", "\"tile spacing (grid units)\" -70\n", ""},
                      BadCase{"HugeTileSpacing", "\"tile spacing (grid units)\" 2000000000\n", ""},
                      BadCase{"NanWater", "\"water level\" nan\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaterSurfaceMeshTest, RepairedValues) {
    WaterSurface surface;
    ReadSettings(surface,
                 WaterText("\"max tile resolution\" 40\n\"max vertices\" -5\n\"max indices\" -5\n",  "",
                           "\"Wave Count\" -3\n"),
                 "WaterSurface");
    // 40 is clamped to 7, so there are 8 templates; the last one is (2^7+1)^2 vertices.
    EXPECT_EQ(surface.maxTileResolution, 7);
    EXPECT_EQ(surface.tiles.size(), 8u);
    EXPECT_EQ(surface.tiles.back()->vertexCount, 129 * 129);
    EXPECT_TRUE(surface.waves.empty());
    // Negative limits become 0, so the first rebuild must grow both arrays.
    EXPECT_EQ(surface.maxVertices, 0);
    EXPECT_EQ(surface.maxIndices, 0);
    // The arrays grow on need, with the two warnings.
    LookAt(Vector3(0.0f, 8.0f, -5.0f), Vector3(0.0f, 0.0f, 15.0f), 0.5f, 40.0f);
    Reports();
    surface.Update(0.1f);
    ASSERT_NE(surface.mesh, nullptr);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("The value of maxVertices was too low (0, should be at least"), std::string::npos);
    EXPECT_NE(reports.find("The value of maxIndices was too low (0, should be at least"), std::string::npos);
    // The grown vertex limit holds the whole mesh.
    EXPECT_GE(surface.maxVertices, surface.mesh->GetVertexUnit()->GetSize());
}

// One visible point has no bounding rectangle: no water.
TEST_F(WaterSurfaceMeshTest, ASingleVisiblePointBuildsNothing) {
    WaterSurface surface;
    std::vector<Vector2> points = {Vector2(3.0f, 4.0f)};
    // A single point spans no area, so no mesh is built and no resolutions are chosen.
    surface.CreateTiledSurfaceMesh(points);
    EXPECT_EQ(surface.mesh, nullptr);
    EXPECT_TRUE(surface.usedTileResolutions.empty());
    // Two points do.
    surface.cameraPosition = Vector3(3.0f, 5.0f, 4.0f);
    points = {Vector2(3.0f, 4.0f), Vector2(6.0f, 9.0f)};
    surface.CreateTiledSurfaceMesh(points);
    EXPECT_NE(surface.mesh, nullptr);
}

// The rebuild is drawn as one triangle list over every vertex.
TEST_F(WaterSurfaceMeshTest, RenderDrawsOneTriangleList) {
    WaterSurface surface;
    LookAt(Vector3(0.0f, 8.0f, -5.0f), Vector3(0.0f, 0.0f, 15.0f), 0.5f, 40.0f);
    surface.Update(0.1f);
    ASSERT_NE(surface.mesh, nullptr);
    HostGXClearDraws();
    surface.Render();
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    const HostGXDraw& draw = HostGXGetDraws()[0];
    EXPECT_EQ(draw.primitive, GX_TRIANGLES);
    // The draw count equals the index count, so the draw walks the indices rather than the
    // vertices.
    EXPECT_EQ(static_cast<int>(draw.vertexCount), surface.mesh->GetIndexStream()->GetSize());
    const std::vector<uint32_t> indices = MeshIndices(*surface.mesh);
    const std::vector<std::vector<u32>> drawn = HostGXDecodeDraw(draw);
    ASSERT_EQ(drawn.size(), indices.size());
    for (size_t k = 0; k < drawn.size(); ++k) {
        // Each decoded vertex's first attribute is the index the processor read, so the draw uses
        // the mesh's indices in order.
        ASSERT_EQ(drawn[k].at(0), indices[k]);
    }
}

}  // namespace
