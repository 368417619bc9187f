/*
 * Moves vertex attribute data between caller memory and a buffer known by a handle, converting
 * between component types on the way. Fill and Extract check the element range, lock the buffer,
 * hand both addresses to Transfer and unlock. Transfer picks a single block copy, an
 * element-by-element copy, or a conversion. Locks nest: only the first Lock maps a range, and only
 * the matching last Unlock releases it with the same offset, size and flag. With a render device,
 * the device maps and frees the buffer; without one, Lock uses the handle as the buffer's own
 * address.
 */
#include "Library/Graphics/AttributeStream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/VertexColor.h"
#include "Library/Graphics/wii/RenderDevice.h"

namespace {

typedef unsigned char Byte;

// Null when no graphics manager exists, which sends Lock, Unlock and the destructor down their
// device-less paths.
RenderDevice* Device() {
    return GraphicsManager::HasInstance() ? GraphicsManager::Instance()->GetRenderDevice() : nullptr;
}

// Element `element` of a described array whose element 0 starts at `base`.
const Byte* ElementAt(const void* base, const AttributeDescription& description, int element) {
    // startOffset plus element times stride: with startOffset 12 and stride 24, element 3 starts
    // 84 bytes in.
    return static_cast<const Byte*>(base) + description.startOffset +
           static_cast<ptrdiff_t>(element) * description.stride;
}
Byte* ElementAt(void* base, const AttributeDescription& description, int element) {
    return static_cast<Byte*>(base) + description.startOffset + static_cast<ptrdiff_t>(element) * description.stride;
}

// Loads and stores go through memcpy, which needs no alignment, since an attribute can sit at any
// byte offset.
template <class T>
T LoadHost(const Byte* p) {
    T value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}
template <class T>
void StoreHost(Byte* p, T value) {
    std::memcpy(p, &value, sizeof(value));
}

// A 32-bit component: a colour's red-first bytes, anything else a host word.
uint32_t LoadWord(const Byte* p, bool color) { return color ? LoadVertexColor(p) : LoadHost<uint32_t>(p); }
void StoreWord(Byte* p, uint32_t value, bool color) {
    if (color) {
        StoreVertexColor(p, value);
    } else {
        StoreHost(p, value);
    }
}

// truncate(value) held to [low, high]; NaN gives 0. Clamping before the cast
// keeps out-of-range values defined.
template <class T>
T ToFixed(float value, float low, float high) {
    // Only NaN is unequal to itself.
    if (value != value) {
        return 0;
    }
    // With the U16 limits, 80000 gives 65535 and -3 gives 0; the limits themselves fit the target
    // type exactly.
    if (value <= low) {
        return static_cast<T>(low);
    }
    if (value >= high) {
        return static_cast<T>(high);
    }
    return static_cast<T>(value);
}

// Runs op(source element, target element) over `count` elements.
template <class Op>
void ForEachElement(const void* source, const AttributeDescription& sourceDescription, int sourceOffset,
                    void* target, const AttributeDescription& targetDescription, int targetOffset, int count, Op op) {
    // Each side advances by its own stride, so interleaved and packed layouts can be mixed.
    const Byte* from = ElementAt(source, sourceDescription, sourceOffset);
    Byte* to = ElementAt(target, targetDescription, targetOffset);
    for (int i = 0; i < count; ++i) {
        op(from, to);
        from += sourceDescription.stride;
        to += targetDescription.stride;
    }
}

template <class T>
void FloatToFixed(const void* source, const AttributeDescription& sourceDescription, int sourceOffset, void* target,
                  const AttributeDescription& targetDescription, int targetOffset, int count, int components,
                  float low, float high) {
    // Each float is scaled by 2^frac of the target before truncation: with frac 4, 3.7 becomes
    // 59.2 and is stored as 59.
    const float mul = AttributeStream::CalcMul(targetDescription.frac);
    ForEachElement(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                   [=](const Byte* from, Byte* to) {
                       for (int k = 0; k < components; ++k) {
                           // Source floats are read as consecutive 4-byte components from the
                           // element start.
                           const float value = LoadHost<float>(from + 4 * k) * mul;
                           StoreHost<T>(to + sizeof(T) * static_cast<size_t>(k), ToFixed<T>(value, low, high));
                       }
                   });
}

template <class T>
void FixedToFloat(const void* source, const AttributeDescription& sourceDescription, int sourceOffset, void* target,
                  const AttributeDescription& targetDescription, int targetOffset, int count, int components) {
    // Exact: the reciprocal of a power of two.
    const float scale = 1.0f / AttributeStream::CalcMul(sourceDescription.frac);
    // With source frac 8, a value v becomes v / 256, so 384 reads back as 1.5.
    ForEachElement(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                   [=](const Byte* from, Byte* to) {
                       for (int k = 0; k < components; ++k) {
                           const T value = LoadHost<T>(from + sizeof(T) * static_cast<size_t>(k));
                           StoreHost<float>(to + 4 * k, static_cast<float>(value) * scale);
                       }
                   });
}

}  // namespace

// Stores the handle, the element count and the layout; nothing is locked or created here.
AttributeStream::AttributeStream(void* bufferHandle, const AttributeDescription& streamDescription, int elements)
    : handle(bufferHandle), size(elements), description(streamDescription) {}

AttributeStream::~AttributeStream() {
    // Forcing the counter to 1 lets a single Unlock release a lock left open, however deeply it
    // was nested.
    if (lockData) {
        lockData->lockCounter = 1;
        Unlock();
    }
    // The manager would otherwise skip a later stream that lands at this address.
    if (GraphicsManager::HasInstance() && GraphicsManager::Instance()->GetIndexStream() == this) {
        GraphicsManager::Instance()->SetIndexStream(nullptr, true);
    }
    // Only a stream marked handleOwner frees its buffer.
    if (handleOwner && handle) {
        if (RenderDevice* device = Device()) {
            device->DestroyBuffer(handle);
        } else {
            // The processor went with the device: nothing can still read the buffer.
            RenderDevice::FreeBuffer(handle);
        }
    }
}

bool AttributeStream::CheckRange(const char* caller, int offset, int& count) const {
    // A count of -1 means up to the end: size 100 and offset 30 give 70.
    if (count == -1 && offset >= 0 && offset <= size) {
        count = size - offset;
    }
    // The test is written as count > size - offset so that offset + count is never formed in int;
    // an offset equal to size with count 0 passes.
    if (offset < 0 || count < 0 || offset > size || count > size - offset) {
        Error("AttributeStream::%s: elements %d to %lld of a stream of %d", caller, offset,
              static_cast<long long>(offset) + count, size);
        return false;
    }
    return true;
}

bool AttributeStream::Lock(int offset, int count, LockFlag flag) {
    // A nested Lock only counts: its range and flag are ignored and the first lock's mapping
    // stays, which is why Fill and Extract reach their elements through GetLockOffset.
    if (lockData) {
        ++lockData->lockCounter;
        return true;
    }
    if (!CheckRange("Lock", offset, count)) {
        return false;
    }
    const int stride = description.stride;
    // Byte offset and size: elements 10 to 14 with stride 16 lock 80 bytes from byte 160, with the
    // counter at 1.
    lockData = new LockData{nullptr, offset * stride, count * stride, flag, 1};
    RenderDevice* device = Device();
    if (device) {
        lockData->data = device->LockBuffer(handle, lockData->lockOffset, lockData->lockSize, flag);
    } else if (handle) {
        lockData->data = static_cast<Byte*>(handle) + lockData->lockOffset;
    }
    return true;
}

void AttributeStream::Unlock() {
    // Does nothing when unlocked; nested unlocks only count down.
    if (!lockData || --lockData->lockCounter > 0) {
        return;
    }
    if (RenderDevice* device = Device()) {
        // The device gets the same range and flag as the lock.
        device->UnlockBuffer(handle, lockData->lockOffset, lockData->lockSize,
                             static_cast<LockFlag>(lockData->lockFlag));
    }
    delete lockData;
    lockData = nullptr;
}

bool AttributeStream::Fill(const void* source, const AttributeDescription& sourceDescription, int offset, int count,
                           LockFlag flag) {
    // The range is checked before the count-0 return, so a bad range fails even when nothing would
    // be copied, and -1 is turned into the rest of the stream.
    if (!CheckRange("Fill", offset, count)) {
        return false;
    }
    // With count 0, neither the source nor the buffer is touched.
    if (count == 0) {
        return true;
    }
    // After the check above, Lock cannot fail here, so this error means a null source.
    if (!source || !Lock(offset, count, flag)) {
        Error("AttributeStream::Fill: nothing to copy");
        return false;
    }
    // Unlocking first keeps the lock count balanced.
    if (!GetLockedData()) {
        Unlock();
        Error("AttributeStream::Fill: the stream has no buffer");
        return false;
    }
    // Element 0 of the buffer, also under a caller's lock of another range.
    Byte* base = static_cast<Byte*>(GetLockedData()) - GetLockOffset();
    // Under a caller's lock of elements 10 onward with stride 16, data points at byte 160 and base
    // at byte 0, so Fill at offset 12 writes from byte 192.
    Transfer(source, sourceDescription, base + static_cast<ptrdiff_t>(offset) * description.stride, description,
             count);
    Unlock();
    return true;
}

bool AttributeStream::Extract(void* target, const AttributeDescription& targetDescription, int offset, int count) {
    if (!CheckRange("Extract", offset, count)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    // A read-only lock; when the caller already holds a lock, that lock's flag stays in force.
    if (!target || !Lock(offset, count, LOCKFLAG_READONLY)) {
        Error("AttributeStream::Extract: nowhere to copy to");
        return false;
    }
    if (!GetLockedData()) {
        Unlock();
        Error("AttributeStream::Extract: the stream has no buffer");
        return false;
    }
    const Byte* base = static_cast<const Byte*>(GetLockedData()) - GetLockOffset();
    Transfer(base + static_cast<ptrdiff_t>(offset) * description.stride, description, target, targetDescription,
             count);
    Unlock();
    return true;
}

void AttributeStream::Transfer(const void* source, const AttributeDescription& sourceDescription, void* target,
                               const AttributeDescription& targetDescription, int count) {
    // Differing component types always go through ConvertElements, even when their sizes agree.
    if (sourceDescription.type != targetDescription.type) {
        ConvertElements(source, sourceDescription, 0, target, targetDescription, 0, count);
        return;
    }
    // Tightly packed alike: the element runs are one block.
    const int size = targetDescription.GetAttributeSize();
    // Three floats with stride 12 on both sides make one memcpy of count × 12 bytes; any padding
    // or differing stride sends each element through its own copy.
    if (sourceDescription.stride == targetDescription.stride && targetDescription.stride == size &&
        sourceDescription.GetAttributeSize() == size) {
        CopyAtOnce(source, sourceDescription, 0, target, targetDescription, 0, count);
    } else {
        CopyElements(source, sourceDescription, 0, target, targetDescription, 0, count);
    }
}

void AttributeStream::CopyAtOnce(const void* source, const AttributeDescription& sourceDescription, int sourceOffset,
                                 void* target, const AttributeDescription& targetDescription, int targetOffset,
                                 int count) {
    // The span copied is count times the target's stride, starting at each side's startOffset.
    if (count <= 0 || targetDescription.stride <= 0) {
        return;
    }
    std::memcpy(ElementAt(target, targetDescription, targetOffset), ElementAt(source, sourceDescription, sourceOffset),
                static_cast<size_t>(count) * static_cast<size_t>(targetDescription.stride));
}

void AttributeStream::CopyElements(const void* source, const AttributeDescription& sourceDescription,
                                   int sourceOffset, void* target, const AttributeDescription& targetDescription,
                                   int targetOffset, int count) {
    // Only the smaller attribute size is copied: three floats copied into two copy 8 bytes per
    // element and leave the third out.
    const int bytes = std::min(sourceDescription.GetAttributeSize(), targetDescription.GetAttributeSize());
    if (bytes <= 0) {
        return;
    }
    // The common attribute sizes as fixed-size copies, which compile to plain moves.
    auto copy = [&](auto size) {
        ForEachElement(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                       [size](const Byte* from, Byte* to) { std::memcpy(to, from, static_cast<size_t>(size)); });
    };
    switch (bytes) {
        // integral_constant makes the size a compile-time value for these cases; any other size is
        // passed as a run-time int.
        case 4: copy(std::integral_constant<int, 4>()); break;
        case 8: copy(std::integral_constant<int, 8>()); break;
        case 12: copy(std::integral_constant<int, 12>()); break;
        default: copy(bytes); break;
    }
}

// Per element, over the components both sides have (truncation toward zero;
// f = the target's fraction bits, g = the source's):
//   U32 -> U16      the low 16 bits
//   U16 -> U32      widened
//   FLOAT -> U16    truncate(v x 2^f) held to 0 ... 65535 (S16, U8, S8 alike to their ranges)
//   U8, U16 -> FLOAT  v / 2^g
//   FLOAT -> U32    one packed colour: red, green, blue from the first three
//                   floats (0 for those the source lacks), alpha from the
//                   fourth when the source has one, else 1.0
void AttributeStream::ConvertElements(const void* source, const AttributeDescription& sourceDescription,
                                      int sourceOffset, void* target, const AttributeDescription& targetDescription,
                                      int targetOffset, int count) {
    // Apart from the colour packing below, only the components both sides have are converted, and
    // the rest of each target element is left as it was.
    const int components = std::min(sourceDescription.components, targetDescription.components);
    if (components <= 0 || count <= 0) {
        return;
    }
    const AttributeType from = sourceDescription.type;
    const AttributeType to = targetDescription.type;
    // The usage flags matter only where a U32 side is read or written: a colour word then follows
    // the vertex colour byte order instead of the host's.
    const bool sourceColor = sourceDescription.usage == ATTRIBUTEUSAGE_COLOR;
    const bool targetColor = targetDescription.usage == ATTRIBUTEUSAGE_COLOR;
    auto each = [&](auto op) {
        ForEachElement(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count, op);
    };

    if (from == ATTRIBUTETYPE_U32 && to == ATTRIBUTETYPE_U16) {
        each([=](const Byte* in, Byte* out) {
            for (int k = 0; k < components; ++k) {
                // The cast keeps the low 16 bits, so 0x12345 becomes 0x2345.
                StoreHost<uint16_t>(out + 2 * k, static_cast<uint16_t>(LoadWord(in + 4 * k, sourceColor)));
            }
        });
    } else if (from == ATTRIBUTETYPE_U16 && to == ATTRIBUTETYPE_U32) {
        each([=](const Byte* in, Byte* out) {
            for (int k = 0; k < components; ++k) {
                // The 16-bit value is zero-extended into the 32-bit component.
                StoreWord(out + 4 * k, LoadHost<uint16_t>(in + 2 * k), targetColor);
            }
        });
    } else if (from == ATTRIBUTETYPE_FLOAT && to == ATTRIBUTETYPE_U16) {
        FloatToFixed<uint16_t>(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                               components, 0.0f, 65535.0f);
    } else if (from == ATTRIBUTETYPE_FLOAT && to == ATTRIBUTETYPE_S16) {
        FloatToFixed<int16_t>(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                              components, -32768.0f, 32767.0f);
    } else if (from == ATTRIBUTETYPE_FLOAT && to == ATTRIBUTETYPE_U8) {
        FloatToFixed<uint8_t>(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                              components, 0.0f, 255.0f);
    } else if (from == ATTRIBUTETYPE_FLOAT && to == ATTRIBUTETYPE_S8) {
        FloatToFixed<int8_t>(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                             components, -128.0f, 127.0f);
    } else if (from == ATTRIBUTETYPE_U8 && to == ATTRIBUTETYPE_FLOAT) {
        FixedToFloat<uint8_t>(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                              components);
    } else if (from == ATTRIBUTETYPE_U16 && to == ATTRIBUTETYPE_FLOAT) {
        FixedToFloat<uint16_t>(source, sourceDescription, sourceOffset, target, targetDescription, targetOffset, count,
                               components);
    } else if (from == ATTRIBUTETYPE_FLOAT && to == ATTRIBUTETYPE_U32) {
        // The source's own component count, capped at four, decides how many channels are read:
        // two floats give red and green, with blue 0 and alpha 1.0.
        const int given = sourceDescription.components;
        each([=](const Byte* in, Byte* out) {
            float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            for (int k = 0; k < std::min(given, 4); ++k) {
                channels[k] = LoadHost<float>(in + 4 * k);
            }
            // One packed colour is written per element, whatever the target's component count.
            StoreVertexColor(out, PackVertexColor(channels[0], channels[1], channels[2], channels[3]));
        });
    }
}

// 2^frac as a float: frac 8 gives 256, frac 0 gives 1 and frac -2 gives 0.25.
float AttributeStream::CalcMul(int frac) { return std::ldexp(1.0f, frac); }
