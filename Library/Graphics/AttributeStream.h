#pragma once
// One typed view of a device buffer: a vertex attribute of a vertex unit, or
// a whole index buffer. Locks nest; only the outermost reaches the device.
//
// What is here is what drawing needs (the buffer, its description, locking);
// filling from data of another layout and reading back come with the vertex
// layouts' own step.

#include "Library/Graphics/AttributeDescription.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/SmartPtr/ReferencedObject.h"

class AttributeStream : public ReferencedObject {
public:
    // One reference, not locked, owner of the device buffer.
    AttributeStream(void* handle, const AttributeDescription& description, int size);
    // Unlocks a held lock; an owner destroys the device buffer.
    ~AttributeStream() override;

    // Elements [offset, offset + count) (-1: to the end). Always true.
    bool Lock(int offset, int count, LockFlag flag);
    void Unlock();
    // The first locked element; null when not locked.
    void* GetLockedData() const { return lockData ? lockData->data : nullptr; }
    bool IsLocked() const { return lockData != nullptr; }

    void* GetHandle() const { return handle; }
    int GetSize() const { return size; }
    const AttributeDescription& GetDescription() const { return description; }
    void SetHandleOwner(bool owner) { handleOwner = owner; }

private:
    struct LockData {
        void* data;
        int lockOffset;  // bytes
        int lockSize;    // bytes
        int lockFlag;
        int lockCounter;  // nesting depth
    };

    void* handle;         // the device buffer
    LockData* lockData = nullptr;
    int size;             // elements
    bool handleOwner = true;
    AttributeDescription description;
};
