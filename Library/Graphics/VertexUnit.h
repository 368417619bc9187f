#pragma once
// The vertex buffers of one vertex format, with one attribute stream per
// attribute (the streams of one buffer share its handle). The unit owns its
// buffers and streams. Vertex data of the unit's own single-buffer layout is
// copied in one block; data of another layout fills, attribute by attribute,
// the streams that the unit has in common with it.

#include <vector>

#include "Library/Graphics/ImageFormat.h"
#include "Library/Graphics/VertexDescriptor.h"

class AttributeStream;

class VertexUnit {
public:
    // One stream per attribute over its buffer's handle, `vertices` elements each.
    VertexUnit(const std::vector<void*>& handles, const VertexDescriptor& descriptor, int vertices);
    // Destroys each buffer and releases the streams. A unit that is the
    // graphics manager's current unit stops being current.
    ~VertexUnit();
    VertexUnit(const VertexUnit&) = delete;
    VertexUnit& operator=(const VertexUnit&) = delete;

    AttributeStream* GetVertexStream(int attribute) const;
    // The usageIndex-th stream of that usage, or null.
    AttributeStream* GetVertexStream(AttributeUsage usage, int usageIndex) const;
    // The first attribute with the same usage and usage index, or -1.
    int FindIndex(const AttributeDescription& description) const;

    // Writes `count` vertices (-1: to the end) of `vertices`, laid out as
    // `layout` says (one interleaved block), from vertex `start` on. Attributes
    // the unit lacks are skipped, attributes the data lacks stay as they were.
    // False (nothing written) when the range does not fit the unit.
    bool Fill(const void* vertices, const VertexDescriptor& layout, int start, int count, LockFlag flag);
    // The unit has exactly one buffer and the data's layout is that buffer's.
    bool CanBeCopiedAtOnce(const VertexDescriptor& layout) const;
    // One block of whole vertices into buffer 0; false when the range does not fit.
    bool CopyAtOnce(const void* vertices, int start, int count, LockFlag flag);

    // Locks one buffer as a whole (through its first attribute's stream).
    bool Lock(int buffer, int first, int count, LockFlag flag);
    void Unlock();
    void* GetLockedData() const;

    const VertexDescriptor& GetDescriptor() const { return descriptor; }
    int GetBufferCount() const { return descriptor.GetBufferCount(); }
    void* GetHandleForBuffer(int buffer) const;
    int GetSize() const { return size; }

private:
    // Turns -1 into the rest of the unit; false, with an error, when the range is outside it.
    bool CheckRange(const char* caller, int start, int& count) const;

    int lockedBuffer = -1;
    int size;  // vertices
    VertexDescriptor descriptor;
    std::vector<AttributeStream*> vertexStreams;  // one per attribute, owned
};
