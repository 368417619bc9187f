/*
 * Serves container storage from a fixed Heap and spills to MemoryAlloc when the pool refuses. Each
 * block is returned to whichever heap Owns it, and GetStringPool builds the string pool once in
 * static storage.
 */
#include "Library/Base/PoolAllocator.h"

#include <new>

#include "Console/OS.h"
#include "Library/Platform/Heap.h"
#include "Library/Platform/Platform.h"

namespace {

constexpr int STRING_POOL_SIZE = 1024 * 1024;
constexpr int STRING_POOL_ALIGNMENT = 4;

}  // namespace

Heap* GetStringPool() {
    // Strings are built and destroyed by static initialisers and destructors in
    // any order, so the pool is never torn down.
    alignas(8) static unsigned char storage[STRING_POOL_SIZE];
    alignas(Heap) static unsigned char heapObject[sizeof(Heap)];
    static Heap* pool =
        new (heapObject) Heap(storage, STRING_POOL_SIZE, STRING_POOL_ALIGNMENT, "StringPool", Heap::DUMP_STRING_DATA);
    return pool;
}

void* PoolAllocator::AllocateBytes(size_t bytes) const {
    // Larger sizes would not fit Alloc's 32-bit count, so they go straight to the fallback.
    if (bytes <= 0x7FFFFFF0u) {
        if (void* pointer = heap->Alloc(static_cast<uint32_t>(bytes))) {
            return pointer;
        }
    }
    // The flag is static in this function and shared by every PoolAllocator, so only the first
    // exhaustion in the program is dumped and reported.
    static bool dumped = false;
    if (!dumped) {
        dumped = true;
        heap->Dump();
        OSReport("***ERROR: pool %s exhausted, serving requests from the main heaps\n", heap->GetName());
    }
    void* pointer = bytes <= 0xFFFFFFE0u ? MemoryAlloc(static_cast<uint32_t>(bytes)) : nullptr;
    if (!pointer) {
        StopOutOfMemory(bytes, heap->GetName());
    }
    return pointer;
}

void PoolAllocator::DeallocateBytes(void* pointer) const {
    if (!pointer) {
        return;
    }
    // Fallback blocks lie outside the pool, so Owns decides which free to call.
    if (heap->Owns(pointer)) {
        heap->Free(pointer);
    } else {
        MemoryFree(pointer);
    }
}
