#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "HostTest.h"
#include "MathExpect.h"
#include "TestMeshes.h"
#include "Library/Collision/MeshPicker.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/MeshGenerator.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"

namespace {

// Two unit quads whose fronts face -z, so rays along +z hit them. The near
// quad (z = 2) is vertices 0-3, the far one (z = 5) vertices 4-7; the index
// list names the far quad first (triangles 0 and 1), then the near one (2 and
// 3). Each quad: (0 1 2) below its diagonal x + y = 1, (2 1 3) above it.
std::vector<TestVertex> TwoQuads() {
    std::vector<TestVertex> vertices;
    for (const float z : {2.0f, 5.0f}) {
        vertices.push_back({{0, 0, z}, {0, 0, -1}, {0.5f, 0.5f}, Color(1.0f, 0.0f, 0.0f, 1.0f)});
        vertices.push_back({{0, 1, z}, {0, 1, -1}, {0.5f, 1.0f}, Color(0.0f, 1.0f, 0.0f, 1.0f)});
        vertices.push_back({{1, 0, z}, {1, 0, -1}, {1.0f, 0.0f}, Color(0.0f, 0.0f, 1.0f, 0.5f)});
        vertices.push_back({{1, 1, z}, {0, 0, -1}, {1.0f, 1.0f}, Color::WHITE});
    }
    return vertices;
}
const std::vector<int> TWO_QUADS = {4, 5, 6, 6, 5, 7, 0, 1, 2, 2, 1, 3};

// From z = 0 through (x, y) along +z.
Ray AlongZ(float x, float y, float length = 100.0f) { return Ray(Vector3(x, y, 0), Vector3(0, 0, 1), length); }

class MeshPickerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        quads = MakeFullTestMesh(TwoQuads(), TWO_QUADS);
        // The far quad, and the first triangle of the near one.
        quads->AddBatch(0, 0, 8, 0, 2, nullptr, PRIMITIVETYPE_TRIANGLELIST);
        quads->AddBatch(0, 0, 8, 6, 1, nullptr, PRIMITIVETYPE_TRIANGLELIST);
        quads->ComputeBoundingVolumes();
        Reports();
    }
    void TearDown() override {
        picker.EndPicking();
        delete quads;
        HostTest::TearDown();
    }

    // The primitive numbers of the hits, in the order found.
    std::vector<int> HitPrimitives() const {
        std::vector<int> primitives;
        for (const MeshPicker::Intersection& hit : picker.GetHits()) {
            primitives.push_back(hit.primitiveNumber);
        }
        return primitives;
    }

    // Every nearest query answers false.
    void ExpectNoNearestHit() const {
        MeshPicker::Intersection hit;
        Vector3 v;
        Vector3 w;
        Vector3 u;
        Vector2 uv;
        Color color;
        int batch = -1;
        EXPECT_FALSE(picker.GetNearestIntersection(hit));
        EXPECT_FALSE(picker.GetNearestTriangle(v, w, u));
        EXPECT_FALSE(picker.GetNearestPosition(v));
        EXPECT_FALSE(picker.GetNearestNormal(v));
        EXPECT_FALSE(picker.GetNearestFaceNormal(v));
        EXPECT_FALSE(picker.GetNearestUV(uv));
        EXPECT_FALSE(picker.GetNearestColor(color));
        EXPECT_FALSE(picker.GetBatchIndex(batch));
    }

    MeshPicker picker;
    Mesh* quads = nullptr;
};

}  // namespace

// ---- The nearest hit, with and without a grid ----

namespace {

struct GridCase {
    const char* name;
    int x, y, z;  // 0: no grid
    int hits;     // the near and the far triangle, once for each cell that lists them and that the ray crosses
};

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class NearestHit : public MeshPickerTest, public ::testing::WithParamInterface<GridCase> {};

}  // namespace

TEST_P(NearestHit, QueriesDescribeTheNearestFrontFacingTriangle) {
    const GridCase& grid = GetParam();
    Matrix4 world = Matrix4::CreateRotationY(Math::PI * 0.5f);
    world.SetTranslation(10, -3, 4);
    picker.BeginPicking(quads, world);
    if (grid.x > 0) {
        picker.PartitionMesh(grid.x, grid.y, grid.z);
    }
    // (0.25, 0.25) in the mesh's space, carried into the world.
    Ray ray = AlongZ(0.25f, 0.25f);
    ray.Transform(world);
    ASSERT_TRUE(picker.Pick(ray, false, true));

    // The near quad's lower triangle: weights 1/2, 1/4, 1/4.
    MeshPicker::Intersection hit;
    ASSERT_TRUE(picker.GetNearestIntersection(hit));
    EXPECT_EQ(hit.primitiveNumber, 2);
    EXPECT_EQ(std::vector<int>(hit.indices, hit.indices + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_NEAR(hit.barycentricCoordinates[0], 0.5f, 1e-5f);
    EXPECT_NEAR(hit.barycentricCoordinates[1], 0.25f, 1e-5f);
    EXPECT_NEAR(hit.barycentricCoordinates[2], 0.25f, 1e-5f);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);

    Vector3 p0;
    Vector3 p1;
    Vector3 p2;
    ASSERT_TRUE(picker.GetNearestTriangle(p0, p1, p2));
    EXPECT_EQ(p0, Vector3(0, 0, 2));
    EXPECT_EQ(p1, Vector3(0, 1, 2));
    EXPECT_EQ(p2, Vector3(1, 0, 2));
    Vector3 position;
    ASSERT_TRUE(picker.GetNearestPosition(position));
    EXPECT_TRUE(VectorNear(position, Vector3(0.25f, 0.25f, 2), 1e-5f));
    // Weighted, not normalised.
    Vector3 normal;
    ASSERT_TRUE(picker.GetNearestNormal(normal));
    EXPECT_TRUE(VectorNear(normal, Vector3(0.25f, 0.25f, -1), 1e-5f));
    Vector3 face;
    ASSERT_TRUE(picker.GetNearestFaceNormal(face));
    EXPECT_TRUE(VectorNear(face, Vector3(0, 0, -1), 1e-6f));
    Vector2 uv;
    ASSERT_TRUE(picker.GetNearestUV(uv));
    EXPECT_NEAR(uv.x, 0.625f, 1e-5f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-5f);
    // Red, green, and blue at half alpha (127 of 255).
    Color color;
    ASSERT_TRUE(picker.GetNearestColor(color));
    EXPECT_NEAR(color.red, 0.5f, 1e-5f);
    EXPECT_NEAR(color.green, 0.25f, 1e-5f);
    EXPECT_NEAR(color.blue, 0.25f, 1e-5f);
    EXPECT_NEAR(color.alpha, 0.75f + 0.25f * 127.0f / 255.0f, 1e-5f);
    int batch = -1;
    ASSERT_TRUE(picker.GetBatchIndex(batch));
    EXPECT_EQ(batch, 1);

    // Every hit is the near or the far triangle under the ray.
    EXPECT_EQ(static_cast<int>(picker.GetHits().size()), grid.hits);
    for (const int primitive : HitPrimitives()) {
        EXPECT_TRUE(primitive == 0 || primitive == 2) << primitive;
    }

    // Above the diagonal: the near quad's second triangle, past the last batch's range.
    ray = AlongZ(0.75f, 0.75f);
    ray.Transform(world);
    ASSERT_TRUE(picker.Pick(ray, false, true));
    ASSERT_TRUE(picker.GetNearestIntersection(hit));
    EXPECT_EQ(hit.primitiveNumber, 3);
    EXPECT_FALSE(picker.GetBatchIndex(batch));
    EXPECT_EQ(Reports(), "");
}

// Cells per axis over the box (0, 0, 2) to (1, 1, 5): 2 x 1 x 1 lists every
// triangle in both halves; 2 x 2 x 2 lists the lower triangle of each quad in
// the three cells of its corners.
INSTANTIATE_TEST_SUITE_P(MeshPicker, NearestHit,
                         ::testing::Values(GridCase{"NoGrid", 0, 0, 0, 2}, GridCase{"OneCell", 1, 1, 1, 2},
                                           GridCase{"TwoByOneByOne", 2, 1, 1, 4},
                                           GridCase{"TwoCubed", 2, 2, 2, 6}),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.name; });

TEST_F(MeshPickerTest, AGridFindsWhatTheWholeListFinds) {
    Mesh* sphere = MeshGenerator::Instance()->CreateSphere(3, 24, 13, Color::WHITE);
    ASSERT_NE(sphere, nullptr);
    sphere->ComputeBoundingVolumes();
    MeshPicker grid;
    grid.BeginPicking(sphere, Matrix4::IDENTITY);
    grid.PartitionMesh(4, 3, 5);
    picker.BeginPicking(sphere, Matrix4::IDENTITY);
    Random::Seed(11);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        // From a shell around the sphere towards points near it, some passing beside it.
        Vector3 from(Random::FloatSymmetric(), Random::FloatSymmetric(), Random::FloatSymmetric());
        from.Normalize();
        const Vector3 to(Random::Float(-4, 4), Random::Float(-4, 4), Random::Float(-4, 4));
        Ray ray;
        ray.FromPoints(from * 10.0f, to);
        ray.SetLength(30.0f);
        const bool hitAll = picker.Pick(ray, false, true);
        ASSERT_EQ(grid.Pick(ray, false, true), hitAll) << i;
        if (!hitAll) {
            continue;
        }
        ++hits;
        MeshPicker::Intersection all;
        MeshPicker::Intersection cells;
        ASSERT_TRUE(picker.GetNearestIntersection(all));
        ASSERT_TRUE(grid.GetNearestIntersection(cells));
        EXPECT_EQ(cells.primitiveNumber, all.primitiveNumber) << i;
        EXPECT_EQ(cells.distance, all.distance) << i;
        EXPECT_GE(grid.GetHits().size(), picker.GetHits().size()) << i;
    }
    EXPECT_GT(hits, 100);
    EXPECT_LT(hits, 300);
    grid.EndPicking();
    picker.EndPicking();
    delete sphere;
}

// ---- Which triangles count ----

TEST_F(MeshPickerTest, OnlyFrontsAreHit) {
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    // Between the quads: backwards the near quad shows its back, forwards the far quad its front.
    const Ray backwards(Vector3(0.25f, 0.25f, 3.5f), Vector3(0, 0, -1), 100.0f);
    EXPECT_FALSE(picker.Pick(backwards, false, false));
    EXPECT_TRUE(picker.GetHits().empty());
    ExpectNoNearestHit();
    const Ray forwards(Vector3(0.25f, 0.25f, 3.5f), Vector3(0, 0, 1), 100.0f);
    ASSERT_TRUE(picker.Pick(forwards, false, false));
    EXPECT_EQ(HitPrimitives(), std::vector<int>{0});
    // From beyond both quads nothing faces the ray.
    EXPECT_FALSE(picker.Pick(Ray(Vector3(0.25f, 0.25f, 9), Vector3(0, 0, -1), 100.0f), false, false));
}

TEST_F(MeshPickerTest, HitsLieBetweenTheRaysOriginAndItsEnd) {
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f, 2.0f), false, false));
    EXPECT_EQ(HitPrimitives(), std::vector<int>{2});
    EXPECT_FALSE(picker.Pick(AlongZ(0.25f, 0.25f, 1.999f), false, false));
    // The near quad lies behind an origin at z = 3.
    ASSERT_TRUE(picker.Pick(Ray(Vector3(0.25f, 0.25f, 3), Vector3(0, 0, 1), 100.0f), false, false));
    EXPECT_EQ(HitPrimitives(), std::vector<int>{0});
    EXPECT_FLOAT_EQ(picker.GetHits()[0].distance, 2.0f);
}

TEST_F(MeshPickerTest, StoppingAtTheFirstHitKeepsOneThatNeedNotBeTheNearest) {
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), true, false));
    EXPECT_EQ(HitPrimitives(), std::vector<int>{0});
    MeshPicker::Intersection hit;
    ASSERT_TRUE(picker.GetNearestIntersection(hit));
    EXPECT_FLOAT_EQ(hit.distance, 5.0f);
}

TEST_F(MeshPickerTest, OfEqualDistancesTheFirstFoundIsTheNearest) {
    // One triangle twice, over other vertices: primitive 1 is found after 0.
    picker.SetMeshData(new uint32_t[6]{3, 4, 5, 0, 1, 2}, 6,
                       new Vector3[6]{{0, 0, 2}, {0, 1, 2}, {1, 0, 2}, {0, 0, 2}, {0, 1, 2}, {1, 0, 2}}, 6);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, false));
    MeshPicker::Intersection hit;
    ASSERT_TRUE(picker.GetNearestIntersection(hit));
    EXPECT_EQ(hit.primitiveNumber, 0);
    EXPECT_EQ(hit.indices[0], 3);
}

TEST_F(MeshPickerTest, BoundingVolumesAreTestedFirstWhenAsked) {
    // A mesh whose volumes were never computed has a point for a sphere.
    Mesh* fresh = MakeFullTestMesh(TwoQuads(), TWO_QUADS);
    picker.BeginPicking(fresh, Matrix4::IDENTITY);
    EXPECT_FALSE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    EXPECT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, false));
    fresh->ComputeBoundingVolumes();
    EXPECT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    picker.EndPicking();
    delete fresh;
}

// ---- Passes, matrices and the grid's life ----

TEST_F(MeshPickerTest, APassRunsFromBeginToEnd) {
    EXPECT_FALSE(picker.IsPicking());
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    EXPECT_TRUE(picker.IsPicking());
    EXPECT_FALSE(picker.Pick(AlongZ(10.25f, 0.25f), false, true));
    // The mesh moves under the ray; an equal matrix changes nothing.
    picker.SetTransformation(Matrix4::CreateTranslation(10, 0, 0));
    picker.SetTransformation(Matrix4::CreateTranslation(10, 0, 0));
    ASSERT_TRUE(picker.Pick(AlongZ(10.25f, 0.25f), false, true));
    Vector3 position;
    ASSERT_TRUE(picker.GetNearestPosition(position));
    EXPECT_TRUE(VectorNear(position, Vector3(0.25f, 0.25f, 2), 1e-5f));  // in the mesh's space
    picker.PrintHits();
    EXPECT_EQ(Reports(), "4, 5, 6 (5.000000)\n0, 1, 2 (2.000000)\n");
    picker.EndPicking();
    EXPECT_FALSE(picker.IsPicking());
    ExpectNoNearestHit();
    // Without a mesh there is nothing to read and nothing to hit.
    EXPECT_FALSE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    EXPECT_FALSE(picker.Pick(AlongZ(0.25f, 0.25f), false, false));
}

TEST_F(MeshPickerTest, AGridServesLaterPassesUntilReplaced) {
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    picker.PartitionMesh(2, 1, 1);
    picker.EndPicking();
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    EXPECT_EQ(picker.GetHits().size(), 4u);
    // Counts below one leave no grid.
    picker.PartitionMesh(0, 2, 2);
    EXPECT_NE(Reports().find("MeshPicker::PartitionMesh: no grid of 0 x 2 x 2 cells"), std::string::npos);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    EXPECT_EQ(HitPrimitives(), (std::vector<int>{0, 2}));
}

TEST_F(MeshPickerTest, ASecondBeginStartsAFreshPass) {
    Mesh* single = MakeTestMesh({{0, 0, 7}, {0, 1, 7}, {1, 0, 7}}, {0, 1, 2});
    single->ComputeBoundingVolumes();
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    // Without an EndPicking: the first pass's hits and arrays go.
    picker.BeginPicking(single, Matrix4::IDENTITY);
    EXPECT_TRUE(picker.IsPicking());
    ExpectNoNearestHit();
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    MeshPicker::Intersection hit;
    ASSERT_TRUE(picker.GetNearestIntersection(hit));
    EXPECT_FLOAT_EQ(hit.distance, 7.0f);
    picker.EndPicking();
    delete single;
}

// ---- Bad meshes and handed-in data ----

TEST_F(MeshPickerTest, TrianglesIndexingPastTheVerticesAreSkipped) {
    // One quad at z = 2 whose upper triangle names vertex 9; then a triangle of
    // vertices past the end and two entries that make no triangle.
    std::vector<TestVertex> nearQuad = TwoQuads();
    nearQuad.resize(4);
    Mesh* broken = MakeFullTestMesh(nearQuad, {0, 1, 2, 2, 1, 9, 9, 9, 9, 0, 1});
    broken->ComputeBoundingVolumes();
    for (const int cells : {0, 2}) {
        picker.BeginPicking(broken, Matrix4::IDENTITY);
        if (cells > 0) {
            picker.PartitionMesh(cells, cells, 1);
        }
        ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true)) << cells;
        Color color;
        EXPECT_TRUE(picker.GetNearestColor(color));
        EXPECT_FALSE(picker.Pick(AlongZ(0.75f, 0.75f), false, true)) << cells;
        picker.EndPicking();
    }
    EXPECT_EQ(Reports(), "");
    delete broken;
}

TEST_F(MeshPickerTest, AGridOfALargerMeshListsNothingPastASmallerOne) {
    Mesh* single = MakeTestMesh({{0, 0, 7}, {0, 1, 7}, {1, 0, 7}}, {0, 1, 2});
    single->ComputeBoundingVolumes();
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    picker.PartitionMesh(2, 2, 2);
    picker.EndPicking();
    picker.BeginPicking(single, Matrix4::IDENTITY);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    for (const int primitive : HitPrimitives()) {
        EXPECT_EQ(primitive, 0);
    }
    picker.EndPicking();
    delete single;
}

namespace {

struct EmptyCase {
    const char* name;
    Mesh* (*make)();
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class EmptyMesh : public MeshPickerTest, public ::testing::WithParamInterface<EmptyCase> {};

// A unit of `vertices` vertices with the one attribute (its contents are whatever the buffer holds).
VertexUnit* UnitOf(AttributeUsage usage, AttributeType type, int components, int vertices) {
    VertexDescriptor layout;
    layout.Add(usage, type, components, 0, 0);
    return GraphicsManager::Instance()->CreateVertexUnit(layout, vertices);
}

}  // namespace

TEST_P(EmptyMesh, PicksNothing) {
    Mesh* mesh = GetParam().make();
    mesh->ComputeBoundingVolumes();
    picker.BeginPicking(mesh, Matrix4::IDENTITY);
    picker.PartitionMesh(2, 2, 2);
    EXPECT_FALSE(picker.Pick(AlongZ(0.0f, 0.0f), false, false));
    EXPECT_FALSE(picker.Pick(AlongZ(0.0f, 0.0f), false, true));
    ExpectNoNearestHit();
    picker.EndPicking();
    EXPECT_EQ(Reports(), "");
    delete mesh;
}

INSTANTIATE_TEST_SUITE_P(
    MeshPicker, EmptyMesh,
    ::testing::Values(EmptyCase{"NoUnitNoIndices", [] { return new Mesh(nullptr, nullptr); }},
                      EmptyCase{"NoIndices",
                                [] {
                                    return new Mesh(UnitOf(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 3),
                                                    nullptr);
                                }},
                      EmptyCase{"NoUnit", [] { return new Mesh(nullptr, MakeTestIndexStream({0, 0, 0})); }},
                      EmptyCase{"NoPositions",
                                [] {
                                    return new Mesh(UnitOf(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 3),
                                                    MakeTestIndexStream({0, 1, 2}));
                                }},
                      EmptyCase{"NothingInEither", [] { return MakeTestMesh({}, {}); }}),
    [](const ::testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

TEST_F(MeshPickerTest, MissingAttributesAnswerFalse) {
    // Positions and colours only.
    Mesh* plain = MakeTestMesh({{0, 0, 2}, {0, 1, 2}, {1, 0, 2}}, {0, 1, 2});
    plain->ComputeBoundingVolumes();
    picker.BeginPicking(plain, Matrix4::IDENTITY);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    Vector3 v;
    Vector2 uv;
    Color color;
    int batch = -1;
    EXPECT_TRUE(picker.GetNearestPosition(v));
    EXPECT_TRUE(picker.GetNearestFaceNormal(v));
    EXPECT_FALSE(picker.GetNearestNormal(v));
    EXPECT_FALSE(picker.GetNearestUV(uv));
    ASSERT_TRUE(picker.GetNearestColor(color));
    EXPECT_NEAR(color.red + color.green + color.blue + color.alpha, 4.0f, 1e-5f);
    EXPECT_FALSE(picker.GetBatchIndex(batch));
    picker.EndPicking();
    delete plain;
    EXPECT_EQ(Reports(), "");
}

TEST_F(MeshPickerTest, HandedInDataIsPickedAsFarAsItsCountsGo) {
    // Two triangles facing -z at z = 2 and z = 4, then one naming vertex 7 of 6.
    const auto positions = [] {
        return new Vector3[6]{{0, 0, 2}, {0, 1, 2}, {1, 0, 2}, {0, 0, 4}, {0, 1, 4}, {1, 0, 4}};
    };
    const auto indices = [] { return new uint32_t[9]{0, 1, 2, 3, 4, 5, 3, 4, 7}; };

    picker.SetMeshData(indices(), 3, positions(), 6);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    EXPECT_EQ(HitPrimitives(), std::vector<int>{0});
    picker.SetMeshData(indices(), 9, positions(), 6);
    ExpectNoNearestHit();  // the hits named the data just replaced
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    EXPECT_EQ(HitPrimitives(), (std::vector<int>{0, 1}));
    // Without a mesh the grid spans the data: x from 0 to 1 in two halves, each listing both triangles.
    picker.PartitionMesh(2, 1, 1);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    EXPECT_EQ(HitPrimitives(), (std::vector<int>{0, 1, 0, 1}));
    // Fewer positions than the indices name.
    picker.SetMeshData(indices(), 6, positions(), 3);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    EXPECT_EQ(HitPrimitives(), std::vector<int>{0});
    picker.SetMeshData(indices(), -3, positions(), 6);
    EXPECT_FALSE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));
    picker.SetMeshData(nullptr, 3, nullptr, 6);
    EXPECT_FALSE(picker.Pick(AlongZ(0.25f, 0.25f), false, true));

    // Handed to a picker with a grid and a mesh: the grid goes, the mesh's own streams stay.
    picker.BeginPicking(quads, Matrix4::IDENTITY);
    picker.PartitionMesh(2, 1, 1);
    picker.SetMeshData(indices(), 6, positions(), 6);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, false));
    EXPECT_EQ(HitPrimitives(), (std::vector<int>{0, 1}));
    Vector2 uv;
    EXPECT_TRUE(picker.GetNearestUV(uv));
    // A grid over them in the mesh's box.
    picker.PartitionMesh(2, 1, 1);
    ASSERT_TRUE(picker.Pick(AlongZ(0.25f, 0.25f), false, false));
    EXPECT_EQ(picker.GetHits().size(), 4u);
    EXPECT_EQ(Reports(), "");
}
