/*
 * Builds one attribute stream per attribute of the vertex format, over the handle of that
 * attribute's buffer. Fills, locks and handle lookups go through the streams: a buffer is reached
 * through the stream of its first attribute, found with the descriptor's start index. Data in the
 * unit's own single-buffer layout goes in with one memcpy under a lock; other layouts are filled
 * stream by stream. The destructor unlocks, drops the unit from the graphics manager, destroys
 * each buffer's handle and releases the streams.
 */
#include "Library/Graphics/VertexUnit.h"

#include <cstring>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"

VertexUnit::VertexUnit(const std::vector<void*>& handles, const VertexDescriptor& unitDescriptor, int vertices)
    : size(vertices), descriptor(unitDescriptor) {
    for (const AttributeDescription& description : descriptor.descriptions) {
        const size_t buffer = static_cast<size_t>(description.bufferIndex);
        // An attribute whose buffer index lies past the handle list gets a null handle.
        AttributeStream* stream = new AttributeStream(buffer < handles.size() ? handles[buffer] : nullptr,
                                                      description, vertices);
        // The streams do not own the handle: the destructor destroys each buffer once, through its
        // first stream's handle.
        stream->SetHandleOwner(false);
        vertexStreams.push_back(stream);
    }
}

VertexUnit::~VertexUnit() {
    if (lockedBuffer >= 0) {
        Unlock();
    }
    // The manager would otherwise skip a later unit that lands at this address.
    if (GraphicsManager::HasInstance() && GraphicsManager::Instance()->GetVertexUnit() == this) {
        GraphicsManager::Instance()->SetVertexUnit(nullptr, true);
    }
    RenderDevice* device = GraphicsManager::HasInstance() ? GraphicsManager::Instance()->GetRenderDevice() : nullptr;
    for (int buffer = 0; buffer < GetBufferCount(); ++buffer) {
        void* handle = GetHandleForBuffer(buffer);
        if (!handle) {
            continue;
        }
        // Without a manager or device the buffer is freed through the static call.
        if (device) {
            device->DestroyBuffer(handle);
        } else {
            RenderDevice::FreeBuffer(handle);
        }
    }
    for (AttributeStream* stream : vertexStreams) {
        stream->Release();
    }
}

// Out-of-range indices, including -1 from GetStartIndex or FindIndex, give null, which Lock,
// Unlock and Fill rely on.
AttributeStream* VertexUnit::GetVertexStream(int attribute) const {
    return attribute >= 0 && attribute < static_cast<int>(vertexStreams.size())
               ? vertexStreams[static_cast<size_t>(attribute)]
               : nullptr;
}

AttributeStream* VertexUnit::GetVertexStream(AttributeUsage usage, int usageIndex) const {
    for (size_t i = 0; i < descriptor.descriptions.size(); ++i) {
        const AttributeDescription& description = descriptor.descriptions[i];
        if (description.usage == usage && description.usageIndex == usageIndex) {
            // The streams are parallel to the descriptor's attributes, so the attribute index is
            // the stream index.
            return vertexStreams[i];
        }
    }
    return nullptr;
}

int VertexUnit::FindIndex(const AttributeDescription& wanted) const {
    for (size_t i = 0; i < descriptor.descriptions.size(); ++i) {
        const AttributeDescription& description = descriptor.descriptions[i];
        if (description.usage == wanted.usage && description.usageIndex == wanted.usageIndex) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Comparing count with size - start keeps start + count from overflowing, and the message widens
// the sum to long long for the same reason. Example: in a unit of 100, start 40 with count -1
// becomes count 60.
bool VertexUnit::CheckRange(const char* caller, int start, int& count) const {
    if (count == -1 && start >= 0 && start <= size) {
        count = size - start;
    }
    if (start < 0 || count < 0 || start > size || count > size - start) {
        Error("VertexUnit::%s: vertices %d to %lld of a unit of %d", caller, start, static_cast<long long>(start) + count,
              size);
        return false;
    }
    return true;
}

bool VertexUnit::Fill(const void* vertices, const VertexDescriptor& layout, int start, int count, LockFlag flag) {
    // The block copy does its own range check.
    if (CanBeCopiedAtOnce(layout)) {
        return CopyAtOnce(vertices, start, count, flag);
    }
    if (!CheckRange("Fill", start, count)) {
        return false;
    }
    bool filled = true;
    for (const AttributeDescription& attribute : layout.descriptions) {
        if (AttributeStream* stream = GetVertexStream(FindIndex(attribute))) {
            // The stream's Fill runs before the &&, so each attribute is written even after an
            // earlier one failed.
            filled = stream->Fill(vertices, attribute, start, count, flag) && filled;
        }
    }
    return filled;
}

bool VertexUnit::CanBeCopiedAtOnce(const VertexDescriptor& layout) const {
    return GetBufferCount() == 1 && descriptor.HasLayout(0, layout);
}

bool VertexUnit::CopyAtOnce(const void* vertices, int start, int count, LockFlag flag) {
    if (!CheckRange("CopyAtOnce", start, count)) {
        return false;
    }
    // Nothing is locked for an empty range.
    if (count == 0) {
        return true;
    }
    if (!vertices || !Lock(0, start, count, flag)) {
        Error("VertexUnit::CopyAtOnce: nothing to copy");
        return false;
    }
    const AttributeStream* stream = GetVertexStream(0);
    unsigned char* data = static_cast<unsigned char*>(stream->GetLockedData());
    const size_t vertexSize = static_cast<size_t>(descriptor.GetVertexSize(0));
    if (data) {
        // From the buffer's start: a caller's lock of another range may be held.
        std::memcpy(data - stream->GetLockOffset() + static_cast<size_t>(start) * vertexSize, vertices,
                    static_cast<size_t>(count) * vertexSize);
    } else {
        Error("VertexUnit::CopyAtOnce: the unit has no buffer");
    }
    // Undoes the lock taken above even when the locked stream had no data.
    Unlock();
    return data != nullptr;
}

bool VertexUnit::Lock(int buffer, int first, int count, LockFlag flag) {
    AttributeStream* stream = GetVertexStream(descriptor.GetStartIndex(buffer));
    if (!stream || !stream->Lock(first, count, flag)) {
        return false;
    }
    // Recorded only on success, so Unlock and GetLockedData find this buffer.
    lockedBuffer = buffer;
    return true;
}

void VertexUnit::Unlock() {
    if (AttributeStream* stream = GetVertexStream(descriptor.GetStartIndex(lockedBuffer))) {
        stream->Unlock();
        // The stream may still be held by an outer lock; the unit stays marked as locked until the
        // last Unlock.
        if (!stream->IsLocked()) {
            lockedBuffer = -1;
        }
    }
}

void* VertexUnit::GetLockedData() const {
    const AttributeStream* stream = GetVertexStream(descriptor.GetStartIndex(lockedBuffer));
    return stream ? stream->GetLockedData() : nullptr;
}

void* VertexUnit::GetHandleForBuffer(int buffer) const {
    const AttributeStream* stream = GetVertexStream(descriptor.GetStartIndex(buffer));
    return stream ? stream->GetHandle() : nullptr;
}
