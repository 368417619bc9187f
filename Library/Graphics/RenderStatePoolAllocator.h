#pragma once
// Storage of every render-state list: one shared 64 KB pool, so the many short
// lists built in constructors and in Technique::Begin do not fragment the
// main heaps.

#include <cstddef>

#include "Library/Base/PoolAllocator.h"

// The 64 KB pool "RenderStatePool", made over a static buffer on first use and
// kept until the program ends.
Heap* GetRenderStatePool();

template <class T>
class RenderStatePoolAllocator : public PoolAllocator {
public:
    typedef T value_type;

    RenderStatePoolAllocator() : PoolAllocator(GetRenderStatePool()) {}
    template <class U>
    RenderStatePoolAllocator(const RenderStatePoolAllocator<U>& other) : PoolAllocator(other.heap) {}

    T* allocate(size_t count) { return static_cast<T*>(AllocateBytes(count * sizeof(T))); }
    void deallocate(T* pointer, size_t) { DeallocateBytes(pointer); }

    template <class U>
    bool operator==(const RenderStatePoolAllocator<U>& other) const {
        return heap == other.heap;
    }
    template <class U>
    bool operator!=(const RenderStatePoolAllocator<U>& other) const {
        return heap != other.heap;
    }
};
