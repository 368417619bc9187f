#pragma once
// The ordered attributes of a vertex format. The attributes of one buffer are
// added one after another; every change recomputes each attribute's offset
// within its buffer's vertex, the stride (the buffer's whole vertex size),
// the usage index and the number of buffers.

#include <cstddef>
#include <vector>

#include "Library/Graphics/AttributeDescription.h"

class VertexDescriptor {
public:
    VertexDescriptor() = default;
    VertexDescriptor(const VertexDescriptor& other) : descriptions(other.descriptions) { Recompute(); }
    // Nothing happens for the same object or an equal descriptor.
    VertexDescriptor& operator=(const VertexDescriptor& other);
    bool operator==(const VertexDescriptor& other) const;
    bool operator!=(const VertexDescriptor& other) const { return !(*this == other); }

    void Add(AttributeUsage usage, AttributeType type, int components, int frac, int bufferIndex);
    void Add(const AttributeDescription& description);
    void Reset();

    int GetAttributeCount() const { return static_cast<int>(descriptions.size()); }
    int GetAttributeCount(AttributeUsage usage) const;
    bool HasAttribute(AttributeUsage usage) const { return GetAttributeCount(usage) > 0; }
    const AttributeDescription& GetAttribute(int index) const { return descriptions[static_cast<size_t>(index)]; }

    int GetBufferCount() const { return bufferCount; }
    // First and last attribute of the buffer; -1 when it has none.
    int GetStartIndex(int buffer) const;
    int GetEndIndex(int buffer) const;
    int GetAttributeCount(int buffer) const;
    // The stride of the buffer's first attribute; -1 when it has none.
    int GetVertexSize(int buffer) const;
    // This buffer's attributes equal all of the other descriptor's, in number and order.
    bool HasLayout(int buffer, const VertexDescriptor& other) const;

    std::vector<AttributeDescription> descriptions;

private:
    void Recompute();

    int bufferCount = 0;
};
