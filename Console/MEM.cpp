#include "Console/MEM.h"

#include <cstring>
#include <new>

// The heap's record sits at the start of the range it manages, as on the console.
struct MEMHeapRecord {
    u8* start;
    u32 size;
    u16 options;
};

MEMHeapHandle MEMCreateExpHeapEx(void* start, u32 size, u16 options) {
    if (!start || size < sizeof(MEMHeapRecord) + 32) {
        return nullptr;
    }
    MEMHeapRecord record = {static_cast<u8*>(start) + sizeof(MEMHeapRecord), static_cast<u32>(size - sizeof(MEMHeapRecord)),
                            options};
    if (options & MEM_HEAP_OPT_DEBUG_FILL) {
        std::memset(record.start, 0, record.size);
    }
    MEMHeapRecord* heap = new (start) MEMHeapRecord(record);
    return heap;
}

void MEMDestroyExpHeap(MEMHeapHandle heap) {
    if (heap) {
        heap->~MEMHeapRecord();
    }
}

u32 MEMGetHeapTotalSize(MEMHeapHandle heap) { return heap ? heap->size : 0; }
