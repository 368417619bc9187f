#pragma once
// The small vertex and index buffer of a 2D element: a sprite's four corners
// or the glyph quads of a text. Its vertex is also the vertex of the sprite
// batch and of the immediate quads: position (z always 0), packed colour,
// texture coordinates.

#include <cstdint>

#include "Library/Base/Uncopyable.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"

class Mesh2d : public Uncopyable {
public:
    struct Vertex {
        Vector3 position;
        uint32_t color;  // red in the most significant byte, then green, blue, alpha
        Vector2 uvs;
    };

    // Every vertex at (0, 0, 0) with texture coordinates (0, 0); colours and
    // indices are the owner's to write.
    Mesh2d(int vertexCount, int indexCount);
    ~Mesh2d() override;

    // Every byte of both arrays to zero.
    void Reset();
    // Indices and vertices outside the arrays are ignored (0 or black when read).
    void SetVertexIndex(int i, int vertex);
    int GetVertexIndex(int i) const;
    void SetColor(int vertex, const Color& color);
    Color GetColor(int vertex) const;
    // Re-encodes the vertex colour with the new alpha.
    void SetAlpha(int vertex, float alpha);
    float GetAlpha(int vertex) const;

    // Copies every vertex to the vertex cursor and each index plus `baseVertex`
    // to the index cursor, advancing both.
    void FillBuffers(unsigned char** vertexCursor, unsigned short** indexCursor, int baseVertex) const;

    // Each component times 255, truncated toward zero (not clamped).
    static uint32_t PackColor(const Color& color);
    static uint32_t PackComponent(float value);
    // Each byte divided by 255.
    static Color UnpackColor(uint32_t packed);

    int GetVertexCount() const { return vertexCount; }
    int GetIndexCount() const { return indexCount; }

    Vertex* vertices;
    int vertexCount;
    uint16_t* indices;
    int indexCount;
};

static_assert(sizeof(Mesh2d::Vertex) == 24, "the batch's vertex stream is three floats, a colour word and two floats");
