#pragma once
// The vertex buffers of one vertex format, with one attribute stream per
// attribute (the streams of one buffer share its handle). The unit owns its
// buffers and streams.
//
// What is here is what drawing needs; filling from vertex data of another
// layout comes with the vertex layouts' own step.

#include <vector>

#include "Library/Graphics/ImageFormat.h"
#include "Library/Graphics/VertexDescriptor.h"

class AttributeStream;

class VertexUnit {
public:
    // One stream per attribute over its buffer's handle, `vertices` elements each.
    VertexUnit(const std::vector<void*>& handles, const VertexDescriptor& descriptor, int vertices);
    // Destroys each buffer and releases the streams.
    ~VertexUnit();
    VertexUnit(const VertexUnit&) = delete;
    VertexUnit& operator=(const VertexUnit&) = delete;

    AttributeStream* GetVertexStream(int attribute) const;
    // The usageIndex-th stream of that usage, or null.
    AttributeStream* GetVertexStream(AttributeUsage usage, int usageIndex) const;
    // The first attribute with the same usage and usage index, or -1.
    int FindIndex(const AttributeDescription& description) const;

    // Locks one buffer as a whole (through its first attribute's stream).
    bool Lock(int buffer, int first, int count, LockFlag flag);
    void Unlock();
    void* GetLockedData() const;

    const VertexDescriptor& GetDescriptor() const { return descriptor; }
    int GetBufferCount() const { return descriptor.GetBufferCount(); }
    void* GetHandleForBuffer(int buffer) const;
    int GetSize() const { return size; }

private:
    int lockedBuffer = -1;
    int size;  // vertices
    VertexDescriptor descriptor;
    std::vector<AttributeStream*> vertexStreams;  // one per attribute, owned
};
