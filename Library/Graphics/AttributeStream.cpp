#include "Library/Graphics/AttributeStream.h"

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"

namespace {

RenderDevice* Device() {
    return GraphicsManager::HasInstance() ? GraphicsManager::Instance()->GetRenderDevice() : nullptr;
}

}  // namespace

AttributeStream::AttributeStream(void* bufferHandle, const AttributeDescription& streamDescription, int elements)
    : handle(bufferHandle), size(elements), description(streamDescription) {}

AttributeStream::~AttributeStream() {
    if (lockData) {
        lockData->lockCounter = 1;
        Unlock();
    }
    if (handleOwner && handle) {
        if (RenderDevice* device = Device()) {
            device->DestroyBuffer(handle);
        } else {
            // The processor went with the device: nothing can still read the buffer.
            RenderDevice::FreeBuffer(handle);
        }
    }
}

bool AttributeStream::Lock(int offset, int count, LockFlag flag) {
    if (lockData) {
        ++lockData->lockCounter;
        return true;
    }
    if (count < 0) {
        count = size - offset;
    }
    const int stride = description.stride;
    lockData = new LockData{nullptr, offset * stride, count * stride, flag, 1};
    RenderDevice* device = Device();
    lockData->data = device ? device->LockBuffer(handle, lockData->lockOffset, lockData->lockSize, flag)
                            : static_cast<unsigned char*>(handle) + lockData->lockOffset;
    return true;
}

void AttributeStream::Unlock() {
    if (!lockData || --lockData->lockCounter > 0) {
        return;
    }
    if (RenderDevice* device = Device()) {
        device->UnlockBuffer(handle, lockData->lockOffset, lockData->lockSize,
                             static_cast<LockFlag>(lockData->lockFlag));
    }
    delete lockData;
    lockData = nullptr;
}
