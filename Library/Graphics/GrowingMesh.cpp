/*
 * Keeps a vertex unit and an index stream that are swapped for larger ones whenever an append
 * would reach their capacity. Each append checks its count for int overflow, asks CalcCapacity for
 * a doubled capacity and lets the matching resize method build the new buffer and copy the written
 * data over. It then fills the new elements at the current count and only afterwards advances that
 * count. The counts and capacities are shared state between the add and resize methods.
 */
#include "Library/Graphics/GrowingMesh.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/VertexUnit.h"

GrowingMesh::GrowingMesh(int initialVertices, int initialIndices, const VertexDescriptor& format,
                         AttributeType indexType)
    : Mesh(nullptr, nullptr), vertexFormat(format), indexFormat(indexType) {
    // With no unit or stream yet, these resizes only create the first buffers and copy nothing.
    ResizeVertexStream(initialVertices);
    ResizeIndexStream(initialIndices);
}

bool GrowingMesh::CalcCapacity(int current, int needed, int& capacity) {
    // Doubling starts at 1 when the capacity is 0 and runs in 64 bits, so the last doubling cannot
    // overflow; e.g. current 4, needed 9 goes 4, 8, 16 and gives 16.
    int64_t grown = std::max(current, 1);
    while (grown <= needed) {
        grown *= 2;
    }
    // Past INT_MAX the capacity is clamped to INT_MAX, which still exceeds needed unless needed is
    // INT_MAX itself.
    if (grown > INT_MAX) {
        if (needed >= INT_MAX) {
            return false;
        }
        grown = INT_MAX;
    }
    capacity = static_cast<int>(grown);
    return true;
}

bool GrowingMesh::AddVertex(const void* vertex) { return AddVertices(1, vertex, vertexFormat); }

bool GrowingMesh::AddVertex(const void* vertex, const VertexDescriptor& layout) {
    return AddVertices(1, vertex, layout);
}

bool GrowingMesh::AddVertices(int count, const void* vertices) { return AddVertices(count, vertices, vertexFormat); }

bool GrowingMesh::AddVertices(int count, const void* vertices, const VertexDescriptor& layout) {
    // Checked before the sum below is formed, so vertexCount + count cannot overflow; a negative
    // count is refused as well.
    if (count < 0 || count > INT_MAX - vertexCount) {
        Error("GrowingMesh::AddVertices: %d vertices after %d", count, vertexCount);
        return false;
    }
    // Reaching the capacity exactly also grows the buffers, so a full unit is replaced before the
    // fill.
    if (vertexCount + count >= maxVertexCount) {
        int capacity = 0;
        if (!CalcCapacity(maxVertexCount, vertexCount + count, capacity)) {
            Error("GrowingMesh::AddVertices: %d vertices after %d", count, vertexCount);
            return false;
        }
        ResizeVertexStream(capacity);
    }
    // The data goes right after the vertices already written, and the count advances only after a
    // successful fill, so a failed fill leaves the count as it was.
    if (!vu || !vu->Fill(vertices, layout, vertexCount, count, LOCKFLAG_SAFE)) {
        return false;
    }
    vertexCount += count;
    return true;
}

bool GrowingMesh::AddIndex(int index) { return AddIndices(1, &index); }

bool GrowingMesh::AddIndices(int count, const int* indices) {
    if (count < 0 || count > INT_MAX - indexCount) {
        Error("GrowingMesh::AddIndices: %d indices after %d", count, indexCount);
        return false;
    }
    if (indexCount + count >= maxIndexCount) {
        int capacity = 0;
        if (!CalcCapacity(maxIndexCount, indexCount + count, capacity)) {
            Error("GrowingMesh::AddIndices: %d indices after %d", count, indexCount);
            return false;
        }
        ResizeIndexStream(capacity);
    }
    // The caller's indices are read as one unsigned 32-bit value each, whatever the stream's own
    // index type.
    const AttributeDescription words(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0);
    if (!is || !is->Fill(indices, words, indexCount, count, LOCKFLAG_SAFE)) {
        return false;
    }
    indexCount += count;
    return true;
}

void GrowingMesh::ResizeVertexStream(int capacity) {
    if (capacity < 0) {
        Error("GrowingMesh::ResizeVertexStream: %d vertices", capacity);
        return;
    }
    VertexUnit* grown = GraphicsManager::Instance()->CreateVertexUnit(vertexFormat, capacity);
    if (!grown) {
        Error("GrowingMesh::ResizeVertexStream: no vertex unit of %d vertices", capacity);
        return;
    }
    if (vu) {
        // Only vertices that fit in both units are copied: growing keeps them all, while shrinking
        // drops the tail.
        const size_t kept = static_cast<size_t>(std::min(vu->GetSize(), capacity));
        for (int buffer = 0; buffer < vertexFormat.GetBufferCount(); ++buffer) {
            const int vertexSize = vertexFormat.GetVertexSize(buffer);
            // Buffers with no vertex size have nothing to copy.
            if (vertexSize <= 0 || kept == 0) {
                continue;
            }
            // Both whole buffers are locked for the copy, which moves the kept vertices at this
            // buffer's vertex size in bytes.
            vu->Lock(buffer, 0, -1, LOCKFLAG_SAFE);
            grown->Lock(buffer, 0, -1, LOCKFLAG_SAFE);
            const void* from = vu->GetLockedData();
            void* to = grown->GetLockedData();
            if (from && to) {
                std::memcpy(to, from, kept * static_cast<size_t>(vertexSize));
            }
            grown->Unlock();
            vu->Unlock();
        }
        // The old unit is deleted only after every buffer has been copied from it.
        delete vu;
    }
    vu = grown;
    maxVertexCount = capacity;
    // A shrink clips the count so it does not exceed the new capacity.
    vertexCount = std::min(vertexCount, capacity);
}

void GrowingMesh::ResizeIndexStream(int capacity) {
    if (capacity < 0) {
        Error("GrowingMesh::ResizeIndexStream: %d indices", capacity);
        return;
    }
    AttributeStream* grown = GraphicsManager::Instance()->CreateIndexStream(indexFormat, capacity);
    if (!grown) {
        Error("GrowingMesh::ResizeIndexStream: no index stream of %d indices", capacity);
        return;
    }
    if (is) {
        // As with vertices, only the indices that fit in both streams are copied, at the new
        // stream's stride.
        const int kept = std::min(is->GetSize(), capacity);
        if (kept > 0) {
            is->Lock(0, -1, LOCKFLAG_SAFE);
            grown->Lock(0, -1, LOCKFLAG_SAFE);
            const void* from = is->GetLockedData();
            void* to = grown->GetLockedData();
            if (from && to) {
                std::memcpy(to, from,
                            static_cast<size_t>(kept) * static_cast<size_t>(grown->GetDescription().stride));
            }
            grown->Unlock();
            is->Unlock();
        }
        // The old stream is released rather than deleted once its indices are copied.
        is->Release();
    }
    is = grown;
    maxIndexCount = capacity;
    indexCount = std::min(indexCount, capacity);
}
