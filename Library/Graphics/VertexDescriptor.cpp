/*
 * Keeps a vertex format's attribute list and the values derived from it. Every change to the list
 * runs Recompute, which lays out offsets and strides buffer by buffer, numbers repeated usages and
 * counts the buffers. The buffer queries scan the list in order.
 */
#include "Library/Graphics/VertexDescriptor.h"

#include <algorithm>

// Only the list is copied; bufferCount and each attribute's layout values come from Recompute.
VertexDescriptor& VertexDescriptor::operator=(const VertexDescriptor& other) {
    if (this != &other && *this != other) {
        descriptions = other.descriptions;
        Recompute();
    }
    return *this;
}

bool VertexDescriptor::operator==(const VertexDescriptor& other) const { return descriptions == other.descriptions; }

void VertexDescriptor::Add(AttributeUsage usage, AttributeType type, int components, int frac, int bufferIndex) {
    AttributeDescription description(usage, type, components, frac);
    description.bufferIndex = bufferIndex;
    Add(description);
}

void VertexDescriptor::Add(const AttributeDescription& description) {
    descriptions.push_back(description);
    Recompute();
}

void VertexDescriptor::Reset() {
    descriptions.clear();
    Recompute();
}

// Offsets restart at 0 whenever an attribute's buffer index differs from the previous one's, so
// one buffer's attributes must be contiguous; a buffer that comes back later starts a second run
// at offset 0. Example: sizes 12 and 8 in buffer 0, then 4 in buffer 1, give offsets 0, 12, 0,
// strides 20, 20, 4 and a buffer count of 2.
void VertexDescriptor::Recompute() {
    bufferCount = 0;
    int buffer = 0;
    int size = 0;
    size_t bufferStart = 0;
    for (size_t i = 0; i < descriptions.size(); ++i) {
        AttributeDescription& description = descriptions[i];
        if (description.bufferIndex != buffer) {
            buffer = description.bufferIndex;
            size = 0;
            bufferStart = i;
        }
        description.startOffset = size;
        size += description.GetAttributeSize();
        // Every attribute of the current run gets the running size, so after the run's last
        // attribute all of them share the full vertex size.
        for (size_t j = bufferStart; j <= i; ++j) {
            descriptions[j].stride = size;
        }
        bufferCount = std::max(bufferCount, description.bufferIndex + 1);
        description.usageIndex = 0;
        // The usage index counts earlier attributes of the same usage over all buffers, so a
        // second attribute of one usage gets 1.
        for (size_t j = 0; j < i; ++j) {
            if (descriptions[j].usage == description.usage) {
                ++description.usageIndex;
            }
        }
    }
}

int VertexDescriptor::GetAttributeCount(AttributeUsage usage) const {
    return static_cast<int>(std::count_if(descriptions.begin(), descriptions.end(),
                                          [usage](const AttributeDescription& d) { return d.usage == usage; }));
}

int VertexDescriptor::GetStartIndex(int buffer) const {
    for (size_t i = 0; i < descriptions.size(); ++i) {
        if (descriptions[i].bufferIndex == buffer) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int VertexDescriptor::GetEndIndex(int buffer) const {
    for (size_t i = descriptions.size(); i-- > 0;) {
        if (descriptions[i].bufferIndex == buffer) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Counts the span from the first to the last attribute of the buffer, which is right only while
// its attributes are contiguous.
int VertexDescriptor::GetAttributeCount(int buffer) const {
    const int start = GetStartIndex(buffer);
    return start < 0 ? 0 : GetEndIndex(buffer) - start + 1;
}

int VertexDescriptor::GetVertexSize(int buffer) const {
    const int start = GetStartIndex(buffer);
    return start < 0 ? -1 : descriptions[static_cast<size_t>(start)].stride;
}

bool VertexDescriptor::HasLayout(int buffer, const VertexDescriptor& other) const {
    const int start = GetStartIndex(buffer);
    const int count = GetAttributeCount(buffer);
    if (start < 0 || count != other.GetAttributeCount()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (descriptions[static_cast<size_t>(start + i)] != other.descriptions[static_cast<size_t>(i)]) {
            return false;
        }
    }
    return true;
}
