#pragma once
// A mesh whose vertex unit and index stream grow as vertices and indices are
// appended: a buffer that an addition would fill is replaced by one of at
// least twice the size, with the vertices or indices already written copied
// over. Batches are added by the user with the mesh's own operations.

#include "Library/Graphics/AttributeDescription.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexDescriptor.h"

class GrowingMesh : public Mesh {
public:
    // The unit and the stream at their initial capacities.
    GrowingMesh(int initialVertices, int initialIndices, const VertexDescriptor& format, AttributeType indexType);

    // Vertices of the mesh's own format, or of another layout (converted as
    // the unit's fill does). False when the data could not be written.
    bool AddVertex(const void* vertex);
    bool AddVertex(const void* vertex, const VertexDescriptor& layout);
    bool AddVertices(int count, const void* vertices);
    bool AddVertices(int count, const void* vertices, const VertexDescriptor& layout);
    // Indices from 32-bit values, converted to the stream's type.
    bool AddIndex(int index);
    bool AddIndices(int count, const int* indices);
    // The counts go to 0; the buffers stay.
    void ClearVertices() { vertexCount = 0; }
    void ClearIndices() { indexCount = 0; }

    // A new unit (or stream) of the capacity, holding the first vertices (or
    // indices) of the old one that fit.
    void ResizeVertexStream(int capacity);
    void ResizeIndexStream(int capacity);

    int GetVertexCount() const { return vertexCount; }
    int GetMaxVertexCount() const { return maxVertexCount; }
    int GetIndexCount() const { return indexCount; }
    int GetMaxIndexCount() const { return maxIndexCount; }
    const VertexDescriptor& GetVertexFormat() const { return vertexFormat; }

private:
    // The capacity that holds `needed` (more than it: an addition that reaches
    // the capacity grows it), doubling from the current one; false when no
    // int capacity can.
    static bool CalcCapacity(int current, int needed, int& capacity);

    int vertexCount = 0;
    int maxVertexCount = 0;
    int indexCount = 0;
    int maxIndexCount = 0;
    VertexDescriptor vertexFormat;
    AttributeType indexFormat;
    [[maybe_unused]] PrimitiveType primitiveType = PRIMITIVETYPE_TRIANGLELIST;  // not used
};
