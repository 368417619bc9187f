#pragma once
// The thin layer between the program and the console's operating system:
// the two main heaps and the routing of allocations to them, the allocation
// groups, fast block copy and fill, the console's language and the quit request.

#include <cstddef>
#include <cstdint>

class Heap;

enum HeapHint {
    HEAPHINT_MEM1 = 0,     // first memory area only
    HEAPHINT_MEM2 = 1,     // second memory area only
    HEAPHINT_SAUSAGE = 2,  // first memory area, then the second when it is full
};

enum AllocGroup {
    ALLOCGROUP_DEFAULT = 0,
    ALLOCGROUP_STL = 1,
    ALLOCGROUP_VERTEXBUFFER = 2,
    ALLOCGROUP_INDEXBUFFER = 3,
    ALLOCGROUP_BATCHES = 4,
    ALLOCGROUP_TEXTURES = 5,
    ALLOCGROUP_RIG = 6,
    ALLOCGROUP_SOUND = 7,
    ALLOCGROUP_QUADTREE = 8,
    ALLOCGROUP_COUNT = 9,
};

enum Language {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_GERMAN = 1,
    LANGUAGE_FRENCH = 2,
    LANGUAGE_SPANISH = 3,
    LANGUAGE_ITALIAN = 4,
    LANGUAGE_DUTCH = 5,
    LANGUAGE_COUNT = 6,
};

// Depth of the heap-hint and allocation-group stacks.
constexpr int HINT_STACK_SIZE = 16;

Heap* GetHeap1();
Heap* GetHeap2();

// Balanced pushes and pops bracket allocations that must live in one area or be
// counted under one group. A push onto a full stack or a pop of the bottom
// entry is refused with an error.
void PushHint(HeapHint hint);
void PopHint();
HeapHint GetCurrentHint();
void BeginAllocGroup(AllocGroup group);
void EndAllocGroup();
AllocGroup GetCurrentAllocGroup();
const char* GetAllocGroupName(AllocGroup group);

int GetDefaultAlignment();

// The raw allocator: sizes rounded up to 32 bytes, routed by the top heap hint.
void* MemoryAlloc(uint32_t size);
// Returns the block to the heap whose area holds it.
void MemoryFree(void* pointer);
// Where an allocator may not answer null (operator new, the string pool) and
// both memory areas are exhausted: the console stops with its fatal message
// first, then the program ends. The one place the program stops by itself.
[[noreturn]] void StopOutOfMemory(size_t bytes, const char* what);
void* AllocHeap1(int size);
void* AllocHeap2(int size);

void GetMemoryStatistics(HeapHint hint, int& a, int& b, int& c, int& d);
void DumpHeap(HeapHint hint);
void* CreateHeap(void* start, void* end);

void* MemCopy(void* destination, const void* source, int size);
void* MemSet(void* destination, int value, int size);
void Copy32ByteBlocks(void* destination, const void* source, uint32_t size);
void ZeroMemory32ByteBlocks(void* destination, uint32_t size);

Language GetSystemLanguage();
// The player quits from the main menu: the console's menu takes over.
void Exit();
void BreakPoint();
const char* Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
void myPrintf(const char* format, ...);

// Allocations recorded with their source position (the program's own operator
// new of these forms lives with its global operator new).
void* operator new(size_t size, const char* file, int line);
void* operator new[](size_t size, const char* file, int line);
void operator delete(void* pointer, const char* file, int line) noexcept;
void operator delete[](void* pointer, const char* file, int line) noexcept;
