/*
 * Tests MeshGenerator's primitive shapes and heightfields. For each shape it checks vertex and
 * triangle counts, the order of chosen triangles, positions, normals, texture coordinates and
 * colours. It also checks that a mesh has one batch, renders as one recorded host GX draw, and
 * that invalid input gives null with an error report. The fixture initialises GraphicsManager and
 * clears the draw record and reports before each test. Helpers extract the index, vector and
 * colour streams into plain vectors, so expectations compare values and not buffer layouts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/MeshGenerator.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Util/Color.h"
#include "MathExpect.h"

namespace {

typedef std::array<int, 3> Triangle;

class MeshGeneratorTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Meshes are built and rendered through the manager, so Init must succeed first. Clearing
        // draws and reports afterwards keeps anything left over out of each test.
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        HostGXClearDraws();
        Reports();
    }

    static MeshGenerator* Generator() { return MeshGenerator::Instance(); }

    // Every index is extracted as U32 whatever type the stream stores, then grouped by three; a
    // trailing group of fewer than three is dropped.
    static std::vector<Triangle> Triangles(Mesh* mesh) {
        AttributeStream* stream = mesh->GetIndexStream();
        std::vector<uint32_t> indices(static_cast<size_t>(stream->GetSize()));
        stream->Extract(indices.data(), AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0), 0, -1);
        std::vector<Triangle> triangles;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            triangles.push_back({static_cast<int>(indices[i]), static_cast<int>(indices[i + 1]),
                                 static_cast<int>(indices[i + 2])});
        }
        return triangles;
    }

    // Three floats of the usage's first stream per vertex.
    static std::vector<Vector3> Vectors(Mesh* mesh, AttributeUsage usage) {
        AttributeStream* stream = mesh->GetVertexUnit()->GetVertexStream(usage, 0);
        // Three floats are extracted for each vertex of the stream, so the buffer is the vertex
        // count times 3.
        std::vector<float> values(static_cast<size_t>(stream->GetSize()) * 3);
        stream->Extract(values.data(), AttributeDescription(usage, ATTRIBUTETYPE_FLOAT, 3, 0), 0, -1);
        std::vector<Vector3> vectors;
        for (size_t i = 0; i < values.size(); i += 3) {
            vectors.push_back(Vector3(values[i], values[i + 1], values[i + 2]));
        }
        return vectors;
    }

    // Each vertex colour is extracted as one 4-byte U32 and then unpacked with LoadVertexColor,
    // giving one word per vertex.
    static std::vector<uint32_t> Colors(Mesh* mesh) {
        AttributeStream* stream = mesh->GetVertexUnit()->GetVertexStream(ATTRIBUTEUSAGE_COLOR, 0);
        std::vector<unsigned char> bytes(static_cast<size_t>(stream->GetSize()) * 4);
        stream->Extract(bytes.data(), AttributeDescription(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0), 0, -1);
        std::vector<uint32_t> colors;
        for (size_t i = 0; i < bytes.size(); i += 4) {
            colors.push_back(LoadVertexColor(bytes.data() + i));
        }
        return colors;
    }

    // An 8-bit indexed image whose pixel values index a palette with red = index.
    static Image* HeightImage(int width, int height, const std::vector<unsigned char>& pixels) {
        Image* image = new Image();
        image->Create(width, height, FORMAT_I8, false, PALETTEFORMAT_A8R8G8B8);
        for (int i = 0; i < 256; ++i) {
            unsigned char* entry = image->GetPalette() + 4 * i;
            entry[0] = static_cast<unsigned char>(i);
            entry[1] = 7;
            entry[2] = 9;
            entry[3] = 255;
        }
        std::copy(pixels.begin(), pixels.end(), image->GetPixels());
        return image;
    }
};

// someTriangles pairs a position in the triangle list with the three indices expected there; the
// other positions go unchecked.
struct ShapeCase {
    const char* name;
    std::function<Mesh*(MeshGenerator*, const Color&)> create;
    int vertices;
    int triangles;
    std::vector<std::pair<int, Triangle>> someTriangles;  // by position in the list
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class ShapeTest : public MeshGeneratorTest, public ::testing::WithParamInterface<ShapeCase> {};

// Every shape: its counts, one triangle-list batch over everything without a
// material, one colour on every vertex, and triangles in the given order.
TEST_P(ShapeTest, CountsOrderAndColour) {
    const ShapeCase& c = GetParam();
    // The expected word 0xFF7F3F00 reads red, green, blue, alpha from the high byte. 1.0 gives
    // 0xFF, 0.5 gives 0x7F and 0.25 gives 0x3F, so 127.5 and 63.75 lose their fractions, and alpha
    // 0 gives 0x00.
    Mesh* mesh = c.create(Generator(), Color(1.0f, 0.5f, 0.25f, 0.0f));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexUnit()->GetSize(), c.vertices);
    const std::vector<Triangle> triangles = Triangles(mesh);
    ASSERT_EQ(static_cast<int>(triangles.size()), c.triangles);
    // Checks only the sampled triangles; at() stops the test if a sampled position lies past the
    // list.
    for (const auto& [position, triangle] : c.someTriangles) {
        EXPECT_EQ(triangles.at(static_cast<size_t>(position)), triangle) << "triangle " << position;
    }
    for (const Triangle& triangle : triangles) {
        for (int index : triangle) {
            ASSERT_LT(index, c.vertices);
        }
    }
    // All shapes store 16-bit indices.
    EXPECT_EQ(mesh->GetIndexStream()->GetDescription().type, ATTRIBUTETYPE_U16);
    EXPECT_EQ(Colors(mesh), std::vector<uint32_t>(static_cast<size_t>(c.vertices), 0xFF7F3F00u));

    ASSERT_EQ(mesh->GetBatchCount(), 1);
    const Mesh::BatchBag* bag = mesh->GetBatchBag(0);
    EXPECT_EQ(bag->startIndex, 0);
    EXPECT_EQ(bag->primitiveCount, c.triangles);
    EXPECT_EQ(bag->material, nullptr);
    // One render records one GX_TRIANGLES draw of three vertices per triangle, with no error
    // reported.
    mesh->Render();
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    EXPECT_EQ(HostGXGetDraws()[0].primitive, GX_TRIANGLES);
    EXPECT_EQ(HostGXGetDraws()[0].vertexCount, 3 * c.triangles);
    EXPECT_EQ(Reports(), "");
    delete mesh;
}

// Box has 8 corners and 2 triangles a face. Cone with 4 segments has 2 centre points plus a ring
// of 4, with 4 side and 4 base triangles. Sphere 8 x 5 has 8 meridians of 5 points each, 8 x 4 x 2
// = 64 triangles. Cylinder has 2 centres, 2 rings of 4 and 16 triangles. Arrow has 2 centre points
// and 3 rings of 4, 14 in all.
const ShapeCase SHAPE_CASES[] = {
    {"Box", [](MeshGenerator* g, const Color& c) { return g->CreateBox(Vector3(1, 2, 3), c); }, 8, 12,
     {{0, {0, 1, 2}}, {2, {5, 4, 7}}, {5, {4, 3, 7}}, {6, {6, 2, 1}}, {8, {5, 1, 0}}, {11, {7, 2, 6}}}},
    {"Cone", [](MeshGenerator* g, const Color& c) { return g->CreateCone(1, 2, 4, c); }, 6, 8,
     {{0, {3, 2, 1}}, {1, {2, 3, 0}}, {6, {2, 5, 1}}, {7, {5, 2, 0}}}},
    {"Sphere", [](MeshGenerator* g, const Color& c) { return g->CreateSphere(2, 8, 5, c); }, 40, 64,
     {{0, {5, 0, 6}}, {1, {6, 0, 1}}, {7, {9, 3, 4}}, {62, {3, 38, 4}}, {63, {4, 38, 39}}}},
    {"Cylinder", [](MeshGenerator* g, const Color& c) { return g->CreateCylinder(1, 4, 4, c); }, 10, 16,
     {{0, {3, 2, 1}}, {1, {2, 3, 6}}, {2, {3, 7, 6}}, {3, {6, 7, 0}}, {13, {5, 2, 9}}, {15, {9, 6, 0}}}},
    {"Arrow", [](MeshGenerator* g, const Color& c) { return g->CreateArrow(0.5f, 3, 1, 1, 4, c); }, 14, 24,
     {{0, {3, 2, 0}}, {1, {2, 3, 6}}, {2, {3, 7, 6}}, {3, {6, 7, 10}}, {4, {7, 11, 10}}, {5, {10, 11, 1}},
      {23, {13, 10, 1}}}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::ValuesIn(SHAPE_CASES),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST_F(MeshGeneratorTest, BoxCornersAndRings) {
    Mesh* box = Generator()->CreateBox(Vector3(1, 2, 3), Color::WHITE);
    // The half-extents (1, 2, 3) give the top four corners first, then the bottom four in the same
    // order. 36 indices make 12 triangles.
    EXPECT_EQ(Vectors(box, ATTRIBUTEUSAGE_POSITION),
              (std::vector<Vector3>{{-1, 2, -3}, {-1, 2, 3}, {1, 2, 3}, {1, 2, -3},
                                    {-1, -2, -3}, {-1, -2, 3}, {1, -2, 3}, {1, -2, -3}}));
    EXPECT_EQ(box->GetIndexStream()->GetSize(), 36);
    // After computing, the box's AABB maximum equals the half-extents.
    box->ComputeBoundingVolumes();
    EXPECT_EQ(box->GetAABB().maxVertex, Vector3(1, 2, 3));
    delete box;

    // Ring points (r sin a, h, r cos a): segment 1 of 4 lies on +x.
    Mesh* cylinder = Generator()->CreateCylinder(2, 4, 4, Color::WHITE);
    // Cylinder radius 2, height 4: the centres sit at y = 2 and -2, indices 2..5 are the bottom
    // ring and 6..9 the top. Segment 0 lies on +z and segment 1 a quarter turn on at +x, so point
    // 7 is the top ring's (2, 2, 0).
    const std::vector<Vector3> points = Vectors(cylinder, ATTRIBUTEUSAGE_POSITION);
    EXPECT_EQ(points[0], Vector3(0, 2, 0));
    EXPECT_EQ(points[1], Vector3(0, -2, 0));
    EXPECT_TRUE(VectorNear(points[2], Vector3(0, -2, 2), 1e-5f));
    EXPECT_TRUE(VectorNear(points[3], Vector3(2, -2, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(points[7], Vector3(2, 2, 0), 1e-5f));
    delete cylinder;

    // Shaft radius 0.5, shaft length 3, head radius 1, head length 1, 4 segments. The tip is at y
    // = 4. Segment 0 of the rings at indices 2, 6 and 10 is the shaft base, the shaft top and the
    // head's rim.
    Mesh* arrow = Generator()->CreateArrow(0.5f, 3, 1, 1, 4, Color::WHITE);
    const std::vector<Vector3> arrowPoints = Vectors(arrow, ATTRIBUTEUSAGE_POSITION);
    EXPECT_EQ(arrowPoints[1], Vector3(0, 4, 0));
    EXPECT_TRUE(VectorNear(arrowPoints[2], Vector3(0, 0, 0.5f), 1e-5f));
    EXPECT_TRUE(VectorNear(arrowPoints[6], Vector3(0, 3, 0.5f), 1e-5f));
    EXPECT_TRUE(VectorNear(arrowPoints[10], Vector3(0, 3, 1), 1e-5f));
    delete arrow;

    Mesh* cone = Generator()->CreateCone(1, 2, 4, Color::WHITE);
    EXPECT_EQ(Vectors(cone, ATTRIBUTEUSAGE_POSITION)[0], Vector3(0, 2, 0));
    delete cone;
}

TEST_F(MeshGeneratorTest, SphereMeridiansRunFromPoleToPole) {
    Mesh* sphere = Generator()->CreateSphere(2, 8, 5, Color::WHITE);
    const std::vector<Vector3> points = Vectors(sphere, ATTRIBUTEUSAGE_POSITION);
    // Meridian r starts at index r * 5: its first point is the north pole and its fifth the south
    // pole, so the poles are repeated on every meridian.
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(points[static_cast<size_t>(r * 5)], Vector3(0, 2, 0)) << r;
        EXPECT_TRUE(VectorNear(points[static_cast<size_t>(r * 5 + 4)], Vector3(0, -2, 0), 1e-5f)) << r;
    }
    // Meridian 2 of 8 (a quarter turn), its equator point.
    EXPECT_TRUE(VectorNear(points[12], Vector3(2, 0, 0), 1e-5f));
    // Every point, poles included, lies at the radius 2.
    for (const Vector3& point : points) {
        EXPECT_NEAR(point.GetLength(), 2.0f, 1e-5f);
    }
    delete sphere;
}

TEST_F(MeshGeneratorTest, HeightFieldsTakeTheirHeightsFromThePalettesRed) {
    // 3 x 2, flat: heights 51 / 255 of 10.
    Image* flat = HeightImage(3, 2, {51, 51, 51, 51, 51, 51});
    // Width 2 and depth 1 over 3 x 2 pixels put x at -1, 0, 1 and the two rows at z 0.5 and -0.5.
    // Height scale 10 times 51 / 255 gives y = 2.
    Mesh* field = Generator()->CreateHeightfield(2, 1, 10, flat, Color::WHITE);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetVertexUnit()->GetSize(), 6);
    // With 3 points a row, the cell at i gives (i, i+1, i+3) and (i+1, i+4, i+3). Cell 0 gives
    // {0,1,3} {1,4,3} and cell 1 gives {1,2,4} {2,5,4}.
    EXPECT_EQ(Triangles(field), (std::vector<Triangle>{{0, 1, 3}, {1, 4, 3}, {1, 2, 4}, {2, 5, 4}}));
    const std::vector<Vector3> points = Vectors(field, ATTRIBUTEUSAGE_POSITION);
    EXPECT_EQ(points, (std::vector<Vector3>{{-1, 2, 0.5f}, {0, 2, 0.5f}, {1, 2, 0.5f},
                                            {-1, 2, -0.5f}, {0, 2, -0.5f}, {1, 2, -0.5f}}));
    // On a flat field every normal points straight up.
    for (const Vector3& normal : Vectors(field, ATTRIBUTEUSAGE_NORMAL)) {
        EXPECT_EQ(normal, Vector3(0, 1, 0));
    }
    // Texture coordinates i / W, j / H.
    AttributeStream* uvs = field->GetVertexUnit()->GetVertexStream(ATTRIBUTEUSAGE_TEXTURE, 0);
    std::vector<float> uv(12);
    uvs->Extract(uv.data(), AttributeDescription(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0), 0, -1);
    // u is i / W and not i / (W - 1): vertex 2 has u = 2 / 3. Vertex 4 is in row 1 of 2, so v =
    // 0.5.
    EXPECT_FLOAT_EQ(uv[2 * 2], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(uv[2 * 4 + 1], 0.5f);
    EXPECT_EQ(Colors(field)[5], 0xFFFFFFFFu);
    // Position, normal, texture coordinates, colour in one 36-byte vertex.
    const VertexDescriptor& layout = field->GetVertexUnit()->GetDescriptor();
    ASSERT_EQ(layout.GetAttributeCount(), 4);
    EXPECT_EQ(layout.GetAttribute(1).usage, ATTRIBUTEUSAGE_NORMAL);
    EXPECT_EQ(layout.GetAttribute(2).usage, ATTRIBUTEUSAGE_TEXTURE);
    // 12 bytes of position, 12 of normal, 8 of texture coordinates and 4 of colour make the 36
    // bytes.
    EXPECT_EQ(layout.GetVertexSize(0), 36);
    delete field;
    delete flat;

    // A slope rising along x: the corner's normal sums five upright normals
    // (cells outside) and its cell's first triangle.
    Image* slope = HeightImage(2, 2, {0, 255, 0, 255});
    // Width 1 over 2 columns gives an x step of 1, and the right column is 255 / 255 high, so y =
    // 1. The cell's first triangle has normal (-1, 1, 0) / sqrt 2. Added to five normals of (0, 1,
    // 0), that gives (-0.7071, 5.7071, 0), of length 5.7508, which normalizes to (-0.12296,
    // 0.99241, 0).
    field = Generator()->CreateHeightfield(1, 1, 1, slope, Color::WHITE);
    const std::vector<Vector3> normals = Vectors(field, ATTRIBUTEUSAGE_NORMAL);
    EXPECT_TRUE(VectorNear(normals[0], Vector3(-0.122958f, 0.992412f, 0.0f), 1e-5f));
    EXPECT_EQ(Vectors(field, ATTRIBUTEUSAGE_POSITION)[1].y, 1.0f);
    delete field;
    delete slope;
    EXPECT_EQ(Reports(), "");
}

TEST_F(MeshGeneratorTest, WhatCannotBeBuiltGivesNothing) {
    Image rgb;
    rgb.Create(4, 4, FORMAT_A8R8G8B8, false, PALETTEFORMAT_NONE);
    Image noPalette;
    noPalette.Create(4, 4, FORMAT_I8, false, PALETTEFORMAT_R5G6B5);
    // A null image, a true-colour image, and an 8-bit image whose palette is R5G6B5 instead of
    // A8R8G8B8 are all refused.
    EXPECT_EQ(Generator()->CreateHeightfield(1, 1, 1, nullptr, Color::WHITE), nullptr);
    EXPECT_EQ(Generator()->CreateHeightfield(1, 1, 1, &rgb, Color::WHITE), nullptr);
    EXPECT_EQ(Generator()->CreateHeightfield(1, 1, 1, &noPalette, Color::WHITE), nullptr);
    // With -3 segments the cone reports -3 + 2 = -1 vertices and 2 x -3 = -6 triangles, and is
    // refused.
    EXPECT_EQ(Generator()->CreateCone(1, 1, -3, Color::WHITE), nullptr);
    // 300 meridians of 300 points is 90,000 vertices; that size is refused and reported. A
    // negative meridian count is refused too.
    EXPECT_EQ(Generator()->CreateSphere(1, 300, 300, Color::WHITE), nullptr);  // 90,000 vertices
    EXPECT_EQ(Generator()->CreateSphere(1, -2, 5, Color::WHITE), nullptr);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("***ERROR: MeshGenerator::CreateHeightfield: the image is not an 8-bit indexed image"),
              std::string::npos);
    EXPECT_NE(reports.find("***ERROR: MeshGenerator::CreateCone: -1 vertices and -6 triangles"), std::string::npos)
        << reports;
    EXPECT_NE(reports.find("MeshGenerator::CreateSphere: 90000 vertices"), std::string::npos);
    // True for (0, 1) against 1 and 2. False when the first value reaches 1 or the second is
    // negative.
    EXPECT_TRUE(MeshGenerator::IsCoordValid(0, 1, 1, 2));
    EXPECT_FALSE(MeshGenerator::IsCoordValid(1, 0, 1, 2));
    EXPECT_FALSE(MeshGenerator::IsCoordValid(0, -1, 1, 2));
}

}  // namespace
