#include "Library/Graphics/RenderStatePoolAllocator.h"

#include <new>

#include "Library/Platform/Heap.h"

namespace {

constexpr int RENDER_STATE_POOL_SIZE = 64 * 1024;
constexpr int RENDER_STATE_POOL_ALIGNMENT = 4;

}  // namespace

Heap* GetRenderStatePool() {
    // Lists live in static objects too; the pool outlives them all.
    alignas(8) static unsigned char storage[RENDER_STATE_POOL_SIZE];
    alignas(Heap) static unsigned char heapObject[sizeof(Heap)];
    static Heap* pool = new (heapObject)
        Heap(storage, RENDER_STATE_POOL_SIZE, RENDER_STATE_POOL_ALIGNMENT, "RenderStatePool", Heap::DUMP_HEX_DATA);
    return pool;
}
