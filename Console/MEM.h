#pragma once
// The operating system's expanded heaps, as far as the program asks for them:
// one can be created over a range of memory.

#include "Console/Types.h"

struct MEMHeapRecord;
typedef MEMHeapRecord* MEMHeapHandle;

constexpr u16 MEM_HEAP_OPT_DEBUG_FILL = 2;

// Creates a heap over [start, start + size); null when the range is too small.
MEMHeapHandle MEMCreateExpHeapEx(void* start, u32 size, u16 options);
void MEMDestroyExpHeap(MEMHeapHandle heap);
u32 MEMGetHeapTotalSize(MEMHeapHandle heap);
