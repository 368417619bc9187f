#pragma once
// Allocators that serve a standard container from one of the program's own
// fixed heaps instead of the two main heaps.

#include <cstddef>

class Heap;

class PoolAllocator {
public:
    explicit PoolAllocator(Heap* poolHeap) : heap(poolHeap) {}

    // Takes bytes from the pool. When the pool is exhausted it is dumped once
    // and the request is served from the main heaps, so a full pool slows the
    // program down instead of stopping it.
    void* AllocateBytes(size_t bytes) const;
    // Gives bytes back to whichever heap they came from.
    void DeallocateBytes(void* pointer) const;

    Heap* heap;
};

// The 1 MB pool of all string storage ("StringPool").
Heap* GetStringPool();

template <class T>
class StringPoolAllocator : public PoolAllocator {
public:
    typedef T value_type;

    StringPoolAllocator() : PoolAllocator(GetStringPool()) {}
    template <class U>
    StringPoolAllocator(const StringPoolAllocator<U>& other) : PoolAllocator(other.heap) {}

    T* allocate(size_t count) { return static_cast<T*>(AllocateBytes(count * sizeof(T))); }
    void deallocate(T* pointer, size_t) { DeallocateBytes(pointer); }

    template <class U>
    bool operator==(const StringPoolAllocator<U>& other) const {
        return heap == other.heap;
    }
    template <class U>
    bool operator!=(const StringPoolAllocator<U>& other) const {
        return heap != other.heap;
    }
};
