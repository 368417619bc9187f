#pragma once
// Small meshes for tests, made through the graphics manager (which must be
// initialised): a unit of positions (3 floats) and colours (one packed word)
// holding the given points in white, and a 16-bit index stream holding the
// given indices. No batches. MakeFullTestMesh adds a normal and texture
// coordinates to each vertex and takes each vertex's colour.

#include <vector>

#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"

inline VertexDescriptor TestMeshLayout() {
    VertexDescriptor layout;
    layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_FLOAT, 4, 0, 0);
    return layout;
}

inline AttributeStream* MakeTestIndexStream(const std::vector<int>& indices) {
    AttributeStream* stream =
        GraphicsManager::Instance()->CreateIndexStream(ATTRIBUTETYPE_U16, static_cast<int>(indices.size()));
    if (stream) {
        stream->Fill(indices.data(), AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0), 0, -1,
                     LOCKFLAG_SAFE);
    }
    return stream;
}

inline Mesh* MakeTestMesh(const std::vector<Vector3>& points, const std::vector<int>& indices) {
    GraphicsManager* graphics = GraphicsManager::Instance();
    VertexDescriptor unitLayout;
    unitLayout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    unitLayout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    const int count = static_cast<int>(points.size());
    VertexUnit* unit = graphics->CreateVertexUnit(unitLayout, count);
    // Position and a float colour per vertex: the colour is packed by the fill.
    std::vector<float> vertices;
    for (const Vector3& point : points) {
        vertices.insert(vertices.end(), {point.x, point.y, point.z, 1.0f, 1.0f, 1.0f, 1.0f});
    }
    unit->Fill(vertices.data(), TestMeshLayout(), 0, count, LOCKFLAG_SAFE);
    return new Mesh(unit, MakeTestIndexStream(indices));
}

struct TestVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color;
};

// Position, normal, texture coordinates (floats) and a packed colour in one buffer.
inline Mesh* MakeFullTestMesh(const std::vector<TestVertex>& vertices, const std::vector<int>& indices) {
    VertexDescriptor unitLayout;
    unitLayout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    unitLayout.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    unitLayout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    unitLayout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    // The source gives the colour as four floats: the fill packs it.
    VertexDescriptor sourceLayout;
    sourceLayout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    sourceLayout.Add(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    sourceLayout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    sourceLayout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_FLOAT, 4, 0, 0);
    std::vector<float> data;
    for (const TestVertex& v : vertices) {
        data.insert(data.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                                 v.uv.x, v.uv.y, v.color.red, v.color.green, v.color.blue, v.color.alpha});
    }
    const int count = static_cast<int>(vertices.size());
    VertexUnit* unit = GraphicsManager::Instance()->CreateVertexUnit(unitLayout, count);
    unit->Fill(data.data(), sourceLayout, 0, count, LOCKFLAG_SAFE);
    return new Mesh(unit, MakeTestIndexStream(indices));
}
