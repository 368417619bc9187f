/*
 * Builds simple solid meshes on the CPU and hands them to the graphics device. Each Create
 * function drives a local Geometry in a fixed order. Begin checks the counts and sizes a
 * zero-filled interleaved buffer with every colour preset. The Set calls write attributes at the
 * layout's offsets, and AddTriangle appends index triples. Build then creates the device vertex
 * unit and index stream, copies both in and wraps them in a Mesh. SegmentAngle and RingPoint space
 * points evenly on circles around Y for the round shapes.
 */
#include "Library/Graphics/MeshGenerator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"

namespace {

// 16-bit indices reach this many vertices.
constexpr int64_t MAX_VERTICES = 65536;

// Vertices in one buffer with the layout's offsets, and triangles as index triples.
class Geometry {
public:
    // Position and colour; with the flag, a normal and texture coordinates between them.
    explicit Geometry(bool withNormalAndTexture = false) {
        layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
        if (withNormalAndTexture) {
            layout.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
            layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
        }
        layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    }

    // Room for the vertices, all of the colour; false (with an error) when
    // 16-bit indices cannot reach them.
    bool Begin(const char* shape, int64_t vertices, int64_t triangles, const Color& color) {
        // A sphere of 300 by 300 points asks for 90000 vertices and stops here. Counts that make
        // no shape are passed as -1 triangles, so they stop here too.
        if (vertices < 0 || triangles < 0 || vertices > MAX_VERTICES) {
            Error("MeshGenerator::%s: %lld vertices and %lld triangles cannot be built", shape,
                  static_cast<long long>(vertices), static_cast<long long>(triangles));
            return false;
        }
        vertexCount = static_cast<int>(vertices);
        stride = layout.GetVertexSize(0);
        // The buffer starts zero-filled, so an attribute that is never set, such as a normal or
        // texture coordinates, stays at zero.
        bytes.assign(static_cast<size_t>(vertexCount) * static_cast<size_t>(stride), 0);
        indices.reserve(static_cast<size_t>(triangles) * 3);
        const uint32_t packed = PackVertexColor(color);
        const int colorOffset = Offset(ATTRIBUTEUSAGE_COLOR);
        for (int vertex = 0; vertex < vertexCount; ++vertex) {
            // Every vertex gets the same colour, and no Create function writes colours afterwards.
            StoreVertexColor(At(vertex, colorOffset), packed);
        }
        return true;
    }

    void SetPosition(int vertex, const Vector3& position) { Store(vertex, ATTRIBUTEUSAGE_POSITION, position.tuple, 3); }
    void SetNormal(int vertex, const Vector3& normal) { Store(vertex, ATTRIBUTEUSAGE_NORMAL, normal.tuple, 3); }
    void SetTexture(int vertex, float u, float v) {
        const float uv[2] = {u, v};
        Store(vertex, ATTRIBUTEUSAGE_TEXTURE, uv, 2);
    }
    void AddTriangle(int a, int b, int c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }

    // The unit, the index stream and the one batch; null without a device.
    Mesh* Build(const char* shape) const {
        GraphicsManager* graphics = GraphicsManager::Instance();
        VertexUnit* unit = graphics->CreateVertexUnit(layout, vertexCount);
        const int indexCount = static_cast<int>(indices.size());
        AttributeStream* stream = graphics->CreateIndexStream(ATTRIBUTETYPE_U16, indexCount);
        // Either creation can fail on its own. Whichever one succeeded is freed, the unit by
        // delete and the stream by Release, before null is returned.
        if (!unit || !stream) {
            Error("MeshGenerator::%s: no vertex unit or index stream", shape);
            delete unit;
            if (stream) {
                stream->Release();
            }
            return nullptr;
        }
        unit->Fill(bytes.data(), layout, 0, vertexCount, LOCKFLAG_SAFE);
        stream->Fill(indices.data(), AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0), 0,
                     indexCount, LOCKFLAG_SAFE);
        Mesh* mesh = new Mesh(unit, stream);
        // This is a single triangle-list batch from vertex 0 and index 0. It covers every vertex
        // and indexCount / 3 triangles, with no material.
        mesh->AddBatch(0, 0, vertexCount, 0, indexCount / 3, nullptr, PRIMITIVETYPE_TRIANGLELIST);
        return mesh;
    }

private:
    // Returns the start offset of the first attribute with that usage in the layout, or -1 when
    // the layout has none.
    int Offset(AttributeUsage usage) const {
        for (const AttributeDescription& attribute : layout.descriptions) {
            if (attribute.usage == usage) {
                return attribute.startOffset;
            }
        }
        return -1;
    }
    unsigned char* At(int vertex, int offset) {
        return bytes.data() + static_cast<size_t>(vertex) * static_cast<size_t>(stride) + offset;
    }
    void Store(int vertex, AttributeUsage usage, const float* values, int count) {
        std::memcpy(At(vertex, Offset(usage)), values, sizeof(float) * static_cast<size_t>(count));
    }

    VertexDescriptor layout;
    int vertexCount = 0;
    int stride = 0;
    std::vector<unsigned char> bytes;
    std::vector<int> indices;
};

// Angle of segment i of S around the Y axis.
float SegmentAngle(int i, int segments) {
    // The angle is i times 2π / segments: with 4 segments, i = 1 gives π/2.
    return static_cast<float>(i) * 2.0f * Math::PI / static_cast<float>(segments);
}

// The point of radius r and height h at segment i.
Vector3 RingPoint(float radius, float height, int i, int segments) {
    const float a = SegmentAngle(i, segments);
    // Angle 0 lies on +Z at (0, h, r), and π/2 lies on +X at (r, h, 0).
    return Vector3(radius * std::sin(a), height, radius * std::cos(a));
}

}  // namespace

Mesh* MeshGenerator::CreateBox(Vector3 halfExtents, const Color& color) {
    Geometry geometry;
    if (!geometry.Begin("CreateBox", 8, 12, color)) {
        return nullptr;
    }
    const float x = halfExtents.x;
    const float y = halfExtents.y;
    const float z = halfExtents.z;
    // Top corners 0 to 3, then the bottom ones in the same order.
    const float corners[4][2] = {{-x, -z}, {-x, z}, {x, z}, {x, -z}};
    for (int i = 0; i < 4; ++i) {
        // Top corner i at +y and bottom corner i + 4 at -y share x and z, so each vertical edge
        // joins i and i + 4.
        geometry.SetPosition(i, Vector3(corners[i][0], y, corners[i][1]));
        geometry.SetPosition(i + 4, Vector3(corners[i][0], -y, corners[i][1]));
    }
    // There are two triangles per face: top (0 to 3) and bottom (4 to 7), then the faces at -z,
    // +z, -x and +x.
    static const int TRIANGLES[12][3] = {{0, 1, 2}, {0, 2, 3}, {5, 4, 7}, {5, 7, 6}, {4, 0, 3}, {4, 3, 7},
                                         {6, 2, 1}, {6, 1, 5}, {5, 1, 0}, {5, 0, 4}, {7, 3, 2}, {7, 2, 6}};
    for (const int* triangle : TRIANGLES) {
        geometry.AddTriangle(triangle[0], triangle[1], triangle[2]);
    }
    return geometry.Build("CreateBox");
}

Mesh* MeshGenerator::CreateSphere(float radius, int rows, int points, const Color& color) {
    Geometry geometry;
    const int64_t vertices = static_cast<int64_t>(rows) * points;
    // When points is zero or negative, triangles is -1 and Begin refuses. Negative rows already
    // make the vertex count negative.
    const int64_t triangles = rows >= 0 && points > 0 ? static_cast<int64_t>(rows) * (points - 1) * 2 : -1;
    if (!geometry.Begin("CreateSphere", vertices, triangles, color)) {
        return nullptr;
    }
    // A single point per meridian sits at the top pole.
    const float polarStep = points > 1 ? Math::PI / static_cast<float>(points - 1) : 0.0f;
    // Meridian r turns by SegmentAngle around Y. Point p sits p × π / (points - 1) from the top
    // pole: with 5 points, p = 2 lies on the equator and p = 4 at y = -radius.
    for (int r = 0; r < rows; ++r) {
        const float a = SegmentAngle(r, rows);
        for (int p = 0; p < points; ++p) {
            const float b = static_cast<float>(p) * polarStep;
            geometry.SetPosition(r * points + p, Vector3(radius * std::sin(a) * std::sin(b), radius * std::cos(b),
                                                         radius * std::cos(a) * std::sin(b)));
        }
    }
    // Each point but the last of its meridian with the same point of the next meridian.
    for (int r = 0; r < rows; ++r) {
        for (int p = 0; p + 1 < points; ++p) {
            const int k = r * points + p;
            // The last meridian pairs with meridian 0 so the surface closes. For example, rows 4,
            // points 5, r 3 and p 2 give k 17 and m = 17 + 5 - 20 = 2.
            const int m = r + 1 < rows ? k + points : k + points - rows * points;
            // The quad k, k + 1, m, m + 1 between neighbouring meridians is split into these two
            // triangles.
            geometry.AddTriangle(m, k, m + 1);
            geometry.AddTriangle(m + 1, k, k + 1);
        }
    }
    return geometry.Build("CreateSphere");
}

Mesh* MeshGenerator::CreateCone(float radius, float height, int segments, const Color& color) {
    Geometry geometry;
    if (!geometry.Begin("CreateCone", static_cast<int64_t>(segments) + 2, static_cast<int64_t>(segments) * 2, color)) {
        return nullptr;
    }
    // Vertex 0 is the apex and vertex 1 the base centre at the origin. Vertices 2 to segments + 1
    // form the base ring at y = 0.
    geometry.SetPosition(0, Vector3(0.0f, height, 0.0f));
    geometry.SetPosition(1, Vector3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < segments; ++i) {
        geometry.SetPosition(2 + i, RingPoint(radius, 0.0f, i, segments));
    }
    for (int i = 0; i < segments; ++i) {
        const int v = 2 + i;
        // The next ring vertex wraps to the first: with 8 segments, i = 7 gives v = 9 and n = 2.
        const int n = 2 + (i + 1) % segments;
        geometry.AddTriangle(n, v, 1);
        geometry.AddTriangle(v, n, 0);
    }
    return geometry.Build("CreateCone");
}

Mesh* MeshGenerator::CreateCylinder(float radius, float height, int segments, const Color& color) {
    Geometry geometry;
    const int64_t s = segments;
    if (!geometry.Begin("CreateCylinder", 2 * s + 2, 4 * s, color)) {
        return nullptr;
    }
    // The centres sit at ±height / 2. The bottom ring takes vertices 2 to segments + 1 and the top
    // ring the next segments, so v + segments is the vertex above v.
    const float half = height / 2.0f;
    geometry.SetPosition(0, Vector3(0.0f, half, 0.0f));
    geometry.SetPosition(1, Vector3(0.0f, -half, 0.0f));
    for (int i = 0; i < segments; ++i) {
        geometry.SetPosition(2 + i, RingPoint(radius, -half, i, segments));
        geometry.SetPosition(2 + segments + i, RingPoint(radius, half, i, segments));
    }
    for (int i = 0; i < segments; ++i) {
        const int v = 2 + i;
        const int n = 2 + (i + 1) % segments;
        // Each segment adds a bottom cap triangle, two side triangles over the quad v, n, n +
        // segments, v + segments, and a top cap triangle.
        geometry.AddTriangle(n, v, 1);
        geometry.AddTriangle(v, n, v + segments);
        geometry.AddTriangle(n, n + segments, v + segments);
        geometry.AddTriangle(v + segments, n + segments, 0);
    }
    return geometry.Build("CreateCylinder");
}

Mesh* MeshGenerator::CreateArrow(float cylinderRadius, float cylinderHeight, float coneRadius, float coneHeight,
                                 int segments, const Color& color) {
    Geometry geometry;
    const int64_t s = segments;
    if (!geometry.Begin("CreateArrow", 3 * s + 2, 6 * s, color)) {
        return nullptr;
    }
    // Vertex 0 is the base centre and vertex 1 the tip. Then come three rings: the shaft bottom,
    // the shaft top, and the cone base of coneRadius at that same height.
    geometry.SetPosition(0, Vector3(0.0f, 0.0f, 0.0f));
    geometry.SetPosition(1, Vector3(0.0f, cylinderHeight + coneHeight, 0.0f));
    for (int i = 0; i < segments; ++i) {
        geometry.SetPosition(2 + i, RingPoint(cylinderRadius, 0.0f, i, segments));
        geometry.SetPosition(2 + segments + i, RingPoint(cylinderRadius, cylinderHeight, i, segments));
        geometry.SetPosition(2 + 2 * segments + i, RingPoint(coneRadius, cylinderHeight, i, segments));
    }
    const int S = segments;
    for (int i = 0; i < segments; ++i) {
        const int v = 2 + i;
        const int n = 2 + (i + 1) % segments;
        // Each segment adds the base cap, two shaft sides, two triangles over the ledge from the
        // shaft top to the cone base, and the cone side to the tip.
        geometry.AddTriangle(n, v, 0);
        geometry.AddTriangle(v, n, v + S);
        geometry.AddTriangle(n, n + S, v + S);
        geometry.AddTriangle(v + S, n + S, v + 2 * S);
        geometry.AddTriangle(n + S, n + 2 * S, v + 2 * S);
        geometry.AddTriangle(v + 2 * S, n + 2 * S, 1);
    }
    return geometry.Build("CreateArrow");
}

Mesh* MeshGenerator::CreateHeightfield(float width, float depth, float maxHeight, Image* image, const Color& color) {
    // Each pixel byte indexes a four-byte palette entry. Rows are read through the stride, so each
    // row must hold at least width bytes.
    if (!image || image->GetFormat() != FORMAT_I8 || !image->GetPixels() || !image->GetPalette() ||
        image->GetPaletteFormat() != PALETTEFORMAT_A8R8G8B8 || image->GetStride() < image->GetWidth()) {
        Error("MeshGenerator::CreateHeightfield: the image is not an 8-bit indexed image with a palette");
        return nullptr;
    }
    const int W = image->GetWidth();
    const int H = image->GetHeight();
    Geometry geometry(true);
    const int64_t triangles = W > 0 && H > 0 ? static_cast<int64_t>(W - 1) * (H - 1) * 2 : -1;
    if (!geometry.Begin("CreateHeightfield", static_cast<int64_t>(W) * H, triangles, color)) {
        return nullptr;
    }

    std::vector<float> heights(static_cast<size_t>(W) * static_cast<size_t>(H));
    const unsigned char* pixels = image->GetPixels();
    const unsigned char* palette = image->GetPalette();
    // Height is maxHeight times the entry's first byte over 255: maxHeight 10 and a byte of 51
    // give 2.
    for (int j = 0; j < H; ++j) {
        for (int i = 0; i < W; ++i) {
            const unsigned char entry = pixels[static_cast<size_t>(j) * static_cast<size_t>(image->GetStride()) + i];
            // Entries are red, green, blue, alpha.
            heights[static_cast<size_t>(i + j * W)] = maxHeight * palette[entry * 4] / 255.0f;
        }
    }
    const auto height = [&](int i, int j) { return heights[static_cast<size_t>(i + j * W)]; };

    // A single row or column lies on the edge.
    const float stepX = W > 1 ? width / static_cast<float>(W - 1) : 0.0f;
    const float stepZ = H > 1 ? depth / static_cast<float>(H - 1) : 0.0f;
    // x runs from -width / 2 at i = 0 to +width / 2 at the last column. z runs from +depth / 2 at
    // j = 0 down to -depth / 2.
    for (int j = 0; j < H; ++j) {
        for (int i = 0; i < W; ++i) {
            const int k = i + j * W;
            geometry.SetPosition(k, Vector3(-width / 2.0f + static_cast<float>(i) * stepX, height(i, j),
                                            depth / 2.0f - static_cast<float>(j) * stepZ));
            // u is i / W and v is j / H: with 4 columns, u takes 0, 0.25, 0.5 and 0.75.
            geometry.SetTexture(k, static_cast<float>(i) / static_cast<float>(W),
                                static_cast<float>(j) / static_cast<float>(H));
        }
    }
    for (int j = 0; j + 1 < H; ++j) {
        for (int i = 0; i + 1 < W; ++i) {
            const int k = i + j * W;
            // Each cell with corners k, k + 1, k + W and k + W + 1 is split along the diagonal
            // from k + 1 to k + W.
            geometry.AddTriangle(k, k + 1, k + W);
            geometry.AddTriangle(k + 1, k + W + 1, k + W);
        }
    }

    // The two triangle normals of cell (i, j); straight up outside the image.
    const auto cellNormal = [&](int i, int j, bool second) {
        // A cell needs all four corners in the image. This also catches the negative cells that
        // the normal loop asks for on the first row and column.
        if (!IsCoordValid(i, j, W, H) || !IsCoordValid(i + 1, j + 1, W, H)) {
            return Vector3(0.0f, 1.0f, 0.0f);
        }
        const float h00 = height(i, j);
        const float h10 = height(i + 1, j);
        const float h01 = height(i, j + 1);
        const float h11 = height(i + 1, j + 1);
        // The x and z parts are height differences between neighbouring corners, so a flat cell
        // gives (0, 1, 0).
        Vector3 normal = second ? Vector3(h01 - h11, 1.0f, h10 - h11) : Vector3(h00 - h10, 1.0f, h00 - h01);
        normal.Normalize();
        return normal;
    };
    for (int j = 0; j < H; ++j) {
        for (int i = 0; i < W; ++i) {
            // These are the six triangles that hold vertex (i, j). They are the second of cell (i
            // - 1, j - 1), both of cells (i, j - 1) and (i - 1, j), and the first of cell (i, j).
            Vector3 normal = cellNormal(i - 1, j - 1, true) + cellNormal(i, j - 1, false) +
                             cellNormal(i, j - 1, true) + cellNormal(i - 1, j, false) + cellNormal(i - 1, j, true) +
                             cellNormal(i, j, false);
            normal.Normalize();
            geometry.SetNormal(i + j * W, normal);
        }
    }
    return geometry.Build("CreateHeightfield");
}
