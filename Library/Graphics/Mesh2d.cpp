/*
 * Owns a vertex array and a 16-bit index array sized once at construction, and accessors check
 * each index against those sizes. Colours are one word per vertex, packed and unpacked by the
 * static helpers. FillBuffers appends the mesh to caller-owned buffers and advances both cursors,
 * so meshes can be written back to back.
 */
#include "Library/Graphics/Mesh2d.h"

#include <cstring>

Mesh2d::Mesh2d(int vertices, int indexCountIn)
    : vertexCount(vertices > 0 ? vertices : 0), indexCount(indexCountIn > 0 ? indexCountIn : 0) {
    this->vertices = new Vertex[static_cast<size_t>(vertexCount)];
    for (int i = 0; i < vertexCount; ++i) {
        this->vertices[i].position = Vector3(0.0f, 0.0f, 0.0f);
        this->vertices[i].color = 0;
        this->vertices[i].uvs = Vector2(0.0f, 0.0f);
    }
    indices = new uint16_t[static_cast<size_t>(indexCount)]();
}

Mesh2d::~Mesh2d() {
    delete[] vertices;
    delete[] indices;
}

void Mesh2d::Reset() {
    std::memset(static_cast<void*>(vertices), 0, sizeof(Vertex) * static_cast<size_t>(vertexCount));
    std::memset(indices, 0, sizeof(uint16_t) * static_cast<size_t>(indexCount));
}

void Mesh2d::SetVertexIndex(int i, int vertex) {
    if (i >= 0 && i < indexCount) {
        // The vertex number is cut to 16 bits, so 65537 is stored as 1.
        indices[i] = static_cast<uint16_t>(vertex);
    }
}

int Mesh2d::GetVertexIndex(int i) const { return i >= 0 && i < indexCount ? indices[i] : 0; }

void Mesh2d::SetColor(int vertex, const Color& color) {
    if (vertex >= 0 && vertex < vertexCount) {
        vertices[vertex].color = PackColor(color);
    }
}

Color Mesh2d::GetColor(int vertex) const {
    return vertex >= 0 && vertex < vertexCount ? UnpackColor(vertices[vertex].color) : Color();
}

void Mesh2d::SetAlpha(int vertex, float alpha) {
    if (vertex >= 0 && vertex < vertexCount) {
        // Red, green and blue stay and only the low byte changes: alpha 0.5 gives 127.5, truncated
        // to 127 (0x7F).
        vertices[vertex].color = (vertices[vertex].color & 0xFFFFFF00u) | (PackComponent(alpha) & 0xFFu);
    }
}

float Mesh2d::GetAlpha(int vertex) const {
    return vertex >= 0 && vertex < vertexCount ? static_cast<float>(vertices[vertex].color & 0xFFu) / 255.0f : 0.0f;
}

void Mesh2d::FillBuffers(unsigned char** vertexCursor, unsigned short** indexCursor, int baseVertex) const {
    const size_t bytes = sizeof(Vertex) * static_cast<size_t>(vertexCount);
    std::memcpy(*vertexCursor, vertices, bytes);
    *vertexCursor += bytes;
    unsigned short* out = *indexCursor;
    for (int i = 0; i < indexCount; ++i) {
        // The sum wraps at 16 bits: index 3 with base 65534 gives 1.
        out[i] = static_cast<unsigned short>(indices[i] + baseVertex);
    }
    *indexCursor += indexCount;
}

uint32_t Mesh2d::PackComponent(float value) {
    // Truncation toward zero, as the float-to-integer conversion does; a
    // component outside 0 to 1 is not clamped, so only its low byte counts.
    // Beyond the integers (or NaN) there is no such byte: 0.
    const float scaled = value * 255.0f;
    // NaN fails both comparisons, so it lands here too.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) {
        return 0;
    }
    // Going through int32 lets a negative value wrap: -0.5 gives -127, whose low byte is 0x81.
    return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}

uint32_t Mesh2d::PackColor(const Color& color) {
    // Opaque red (1, 0, 0, 1) packs to 0xFF0000FF.
    return (PackComponent(color.red) & 0xFFu) << 24 | (PackComponent(color.green) & 0xFFu) << 16 |
           (PackComponent(color.blue) & 0xFFu) << 8 | (PackComponent(color.alpha) & 0xFFu);
}

Color Mesh2d::UnpackColor(uint32_t packed) {
    // A round trip loses precision: 0.5 packs to 127 and reads back as about 0.498.
    return Color(static_cast<float>(packed >> 24) / 255.0f, static_cast<float>((packed >> 16) & 0xFFu) / 255.0f,
                 static_cast<float>((packed >> 8) & 0xFFu) / 255.0f, static_cast<float>(packed & 0xFFu) / 255.0f);
}
