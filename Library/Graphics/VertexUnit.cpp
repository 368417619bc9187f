#include "Library/Graphics/VertexUnit.h"

#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"

VertexUnit::VertexUnit(const std::vector<void*>& handles, const VertexDescriptor& unitDescriptor, int vertices)
    : size(vertices), descriptor(unitDescriptor) {
    for (const AttributeDescription& description : descriptor.descriptions) {
        const size_t buffer = static_cast<size_t>(description.bufferIndex);
        AttributeStream* stream = new AttributeStream(buffer < handles.size() ? handles[buffer] : nullptr,
                                                      description, vertices);
        stream->SetHandleOwner(false);
        vertexStreams.push_back(stream);
    }
}

VertexUnit::~VertexUnit() {
    if (lockedBuffer >= 0) {
        Unlock();
    }
    RenderDevice* device = GraphicsManager::HasInstance() ? GraphicsManager::Instance()->GetRenderDevice() : nullptr;
    for (int buffer = 0; buffer < GetBufferCount(); ++buffer) {
        void* handle = GetHandleForBuffer(buffer);
        if (!handle) {
            continue;
        }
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

AttributeStream* VertexUnit::GetVertexStream(int attribute) const {
    return attribute >= 0 && attribute < static_cast<int>(vertexStreams.size())
               ? vertexStreams[static_cast<size_t>(attribute)]
               : nullptr;
}

AttributeStream* VertexUnit::GetVertexStream(AttributeUsage usage, int usageIndex) const {
    for (size_t i = 0; i < descriptor.descriptions.size(); ++i) {
        const AttributeDescription& description = descriptor.descriptions[i];
        if (description.usage == usage && description.usageIndex == usageIndex) {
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

bool VertexUnit::Lock(int buffer, int first, int count, LockFlag flag) {
    AttributeStream* stream = GetVertexStream(descriptor.GetStartIndex(buffer));
    if (!stream) {
        return false;
    }
    lockedBuffer = buffer;
    return stream->Lock(first, count, flag);
}

void VertexUnit::Unlock() {
    if (AttributeStream* stream = GetVertexStream(descriptor.GetStartIndex(lockedBuffer))) {
        stream->Unlock();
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
