#pragma once
// One typed view of a device buffer: a vertex attribute of a vertex unit, or
// a whole index buffer. Locks nest; only the outermost reaches the device.
// A stream is filled from data of another layout (copied as a block when both
// sides are tightly packed alike, element by element when they are not,
// converted when the component types differ) and read back the same way.
//
// Mesh data comes from model files: every fill, read-back and lock is checked
// against the stream's size, and a conversion writes only the components that
// both sides have.
//
// Component bytes are host order, except a 32-bit colour component (usage
// ATTRIBUTEUSAGE_COLOR), which is always the processor's red-first bytes
// (VertexColor.h).

#include "Library/Graphics/AttributeDescription.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/SmartPtr/ReferencedObject.h"

class AttributeStream : public ReferencedObject {
public:
    // One reference, not locked, owner of the device buffer.
    AttributeStream(void* handle, const AttributeDescription& description, int size);
    // Unlocks a held lock; an owner destroys the device buffer. A stream that
    // is the graphics manager's current index stream stops being current.
    ~AttributeStream() override;

    // Elements [offset, offset + count) (-1: to the end). A nested lock only
    // counts up and keeps the first range. A range outside the stream locks
    // nothing and returns false.
    bool Lock(int offset, int count, LockFlag flag);
    void Unlock();
    // The first locked element; null when not locked.
    void* GetLockedData() const { return lockData ? lockData->data : nullptr; }
    bool IsLocked() const { return lockData != nullptr; }
    // Bytes from the buffer's start to the locked data (0 when not locked):
    // a nested lock's data is the outer lock's.
    int GetLockOffset() const { return lockData ? lockData->lockOffset : 0; }

    // Writes `count` elements (-1: to the end) of the source, read from its
    // first element, into the stream from element `offset` on. False (and
    // nothing written) when the range does not fit the stream.
    bool Fill(const void* source, const AttributeDescription& sourceDescription, int offset, int count,
              LockFlag flag);
    // Reads `count` elements (-1: to the end) from element `offset` on into
    // the target, from its first element on. False when the range does not fit.
    bool Extract(void* target, const AttributeDescription& targetDescription, int offset, int count);

    // Element copies between two described arrays; each pointer is the start
    // of element 0 of its array (before the attribute's start offset), the
    // offsets count elements.
    // One block of count x stride bytes (both sides tightly packed alike).
    static void CopyAtOnce(const void* source, const AttributeDescription& sourceDescription, int sourceOffset,
                           void* target, const AttributeDescription& targetDescription, int targetOffset, int count);
    // The bytes of the components both sides have, element by element.
    static void CopyElements(const void* source, const AttributeDescription& sourceDescription, int sourceOffset,
                             void* target, const AttributeDescription& targetDescription, int targetOffset,
                             int count);
    // Converts between component types (see the .cpp for the pairs); any
    // other pair leaves the target as it was.
    static void ConvertElements(const void* source, const AttributeDescription& sourceDescription, int sourceOffset,
                                void* target, const AttributeDescription& targetDescription, int targetOffset,
                                int count);
    // 2^frac, the scale of fixed-point values with that many fraction bits.
    static float CalcMul(int frac);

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

    // Turns -1 into the rest of the stream; false, with an error naming the
    // caller, when [offset, offset + count) is not inside the stream.
    bool CheckRange(const char* caller, int offset, int& count) const;
    // Moves elements between the locked memory and outside data.
    static void Transfer(const void* source, const AttributeDescription& sourceDescription, void* target,
                         const AttributeDescription& targetDescription, int count);

    void* handle;  // the device buffer
    LockData* lockData = nullptr;
    int size;  // elements
    bool handleOwner = true;
    AttributeDescription description;
};
