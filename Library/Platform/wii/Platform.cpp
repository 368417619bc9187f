/*
 * Sets up two heaps over the console's MEM1 and MEM2 arenas and keeps stacks of heap hints and
 * allocation groups that steer allocations. The allocation and stack functions call EnsureMemory
 * first, so whichever of them runs first claims the arenas. MemoryAlloc picks a heap by the top
 * hint, while MemoryFree picks one by the pointer's address, so a block goes back to the heap
 * whose arena holds it whatever hint is current when it is freed. The file also holds 32-byte
 * block copies and fills, the console language lookup and debug helpers.
 */
#include "Library/Platform/Platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Console/MEM.h"
#include "Console/OS.h"
#include "Console/SC.h"
#include "Library/Debug/Debug.h"
#include "Library/Debug/StackWalker.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Platform/Heap.h"

namespace {

// Given to both heaps as their alignment and returned by GetDefaultAlignment; MemoryAlloc also
// rounds sizes up to this step.
constexpr int HEAP_ALIGNMENT = 32;

// A stack whose top is hints[currentHint]; the index stays -1 until InitMemoryAlloc fills the
// bottom entry.
HeapHint hints[HINT_STACK_SIZE];
int currentHint = -1;
AllocGroup groupId[HINT_STACK_SIZE];
int currentGroup = -1;
bool memoryInitialized = false;
// Arena bounds recorded before the arena's low end is moved, so MemoryFree can route a pointer by
// range.
unsigned char* arenaMem1Lo = nullptr;
unsigned char* arenaMem1Hi = nullptr;
unsigned char* arenaMem2Lo = nullptr;
unsigned char* arenaMem2Hi = nullptr;

// Allocations may happen during static destruction: the heaps are never torn down.
Heap* MakeHeap(unsigned char (&storage)[sizeof(Heap)], const char* name) {
    return new (storage) Heap(name);
}

// Built on its first call, so the heap exists even when another static constructor allocates
// before main.
Heap* Heap1() {
    alignas(Heap) static unsigned char storage[sizeof(Heap)];
    static Heap* heap = MakeHeap(storage, "Heap1");
    return heap;
}

Heap* Heap2() {
    alignas(Heap) static unsigned char storage[sizeof(Heap)];
    static Heap* heap = MakeHeap(storage, "Heap2");
    return heap;
}

void InitMemoryAlloc() {
    // The bottom entries stay for the program's life.
    hints[0] = HEAPHINT_SAUSAGE;
    currentHint = 0;
    groupId[0] = ALLOCGROUP_DEFAULT;
    currentGroup = 0;

    // Setting each arena's low end to its high end leaves the OS arena empty, so the heaps own all
    // of it.
    arenaMem1Lo = static_cast<unsigned char*>(OSGetMEM1ArenaLo());
    arenaMem1Hi = static_cast<unsigned char*>(OSGetMEM1ArenaHi());
    OSSetMEM1ArenaLo(arenaMem1Hi);
    arenaMem2Lo = static_cast<unsigned char*>(OSGetMEM2ArenaLo());
    arenaMem2Hi = static_cast<unsigned char*>(OSGetMEM2ArenaHi());
    OSSetMEM2ArenaLo(arenaMem2Hi);

    Heap1()->Init(arenaMem1Lo, static_cast<uint32_t>(arenaMem1Hi - arenaMem1Lo), HEAP_ALIGNMENT);
    Heap2()->Init(arenaMem2Lo, static_cast<uint32_t>(arenaMem2Hi - arenaMem2Lo), HEAP_ALIGNMENT);
    memoryInitialized = true;
}

// memoryInitialized is set only at the end of InitMemoryAlloc.
void EnsureMemory() {
    if (!memoryInitialized) {
        InitMemoryAlloc();
    }
}

}  // namespace

Heap* GetHeap1() {
    EnsureMemory();
    return Heap1();
}

Heap* GetHeap2() {
    EnsureMemory();
    return Heap2();
}

void PushHint(HeapHint hint) {
    EnsureMemory();
    // The top index may reach HINT_STACK_SIZE - 1; one more push reports an error and the hint is
    // not pushed.
    if (currentHint + 1 >= HINT_STACK_SIZE) {
        Error("PushHint: heap-hint stack full (%d entries)", HINT_STACK_SIZE);
        return;
    }
    hints[++currentHint] = hint;
}

void PopHint() {
    EnsureMemory();
    // The bottom entry is never popped, so GetCurrentHint reads a valid entry after
    // initialisation.
    if (currentHint <= 0) {
        Error("PopHint: heap-hint stack is empty");
        return;
    }
    --currentHint;
}

HeapHint GetCurrentHint() {
    EnsureMemory();
    return hints[currentHint];
}

void BeginAllocGroup(AllocGroup group) {
    EnsureMemory();
    // Same bounds as the hint stack: top index at most HINT_STACK_SIZE - 1, bottom entry kept.
    if (currentGroup + 1 >= HINT_STACK_SIZE) {
        Error("BeginAllocGroup: allocation-group stack full (%d entries)", HINT_STACK_SIZE);
        return;
    }
    groupId[++currentGroup] = group;
}

void EndAllocGroup() {
    EnsureMemory();
    if (currentGroup <= 0) {
        Error("EndAllocGroup: allocation-group stack is empty");
        return;
    }
    --currentGroup;
}

AllocGroup GetCurrentAllocGroup() {
    EnsureMemory();
    return groupId[currentGroup];
}

// Any value not listed is reported as "Unknown".
const char* GetAllocGroupName(AllocGroup group) {
    switch (group) {
        case ALLOCGROUP_DEFAULT: return "Default";
        case ALLOCGROUP_STL: return "Stl";
        case ALLOCGROUP_VERTEXBUFFER: return "VertexBuffer";
        case ALLOCGROUP_INDEXBUFFER: return "IndexBuffer";
        case ALLOCGROUP_BATCHES: return "Batches";
        case ALLOCGROUP_TEXTURES: return "Textures";
        case ALLOCGROUP_RIG: return "Rig";
        case ALLOCGROUP_SOUND: return "Sound";
        case ALLOCGROUP_QUADTREE: return "Quadtree";
        default: return "Unknown";
    }
}

int GetDefaultAlignment() { return HEAP_ALIGNMENT; }

void* MemoryAlloc(uint32_t size) {
    EnsureMemory();
    // A zero request still gets a 32-byte block.
    if (size == 0) {
        size = 32;
    }
    // Rounding would wrap past 32 bits: 0xFFFFFFE1 + 31 is 0x100000000, which truncates to 0.
    if (size > 0xFFFFFFE0u) {
        return nullptr;
    }
    // Rounds up to a multiple of 32, e.g. 100 becomes 128.
    size = (size + 31u) & ~31u;
    void* pointer = nullptr;
    switch (hints[currentHint]) {
        case HEAPHINT_MEM1:
            pointer = Heap1()->Alloc(size);
            break;
        case HEAPHINT_MEM2:
            pointer = Heap2()->Alloc(size);
            break;
        // MEM1 first; only when it is full does the request fall back to MEM2, with a warning.
        case HEAPHINT_SAUSAGE:
        default:
            pointer = Heap1()->Alloc(size);
            if (!pointer) {
                OSReport("!!Warning!! MEM1 overflow!\n");
                pointer = Heap2()->Alloc(size);
            }
            break;
    }
    // A failure dumps both heaps' statistics and returns null to the caller.
    if (!pointer) {
        Heap1()->DumpStatistics();
        Heap2()->DumpStatistics();
    }
    return pointer;
}

void MemoryFree(void* pointer) {
    EnsureMemory();
    if (!pointer) {
        return;
    }
    unsigned char* address = static_cast<unsigned char*>(pointer);
    if (address >= arenaMem1Lo && address < arenaMem1Hi) {
        Heap1()->Free(pointer);
    } else if (address >= arenaMem2Lo && address < arenaMem2Hi) {
        Heap2()->Free(pointer);
    } else {
        // Not from either area: giving it to a heap would corrupt it.
        Error("MemoryFree: %p does not belong to the memory areas", pointer);
    }
}

void StopOutOfMemory(size_t bytes, const char* what) {
    char text[256];
    std::snprintf(text, sizeof(text), "Out of memory: %zu bytes for %s", bytes, what ? what : "");
    OSReport("***ERROR: %s\n", text);
    const GXColor white = {255, 255, 255, 0};
    const GXColor blue = {0, 0, 255, 0};
    OSFatal(white, blue, text);
    std::abort();
}

// Bypasses the hint stack, zero-size handling and rounding; a negative size gives null.
void* AllocHeap1(int size) { return size < 0 ? nullptr : GetHeap1()->Alloc(static_cast<uint32_t>(size)); }

void* AllocHeap2(int size) { return size < 0 ? nullptr : GetHeap2()->Alloc(static_cast<uint32_t>(size)); }

void GetMemoryStatistics(HeapHint hint, int& a, int& b, int& c, int& d) {
    // d is cleared first, so for any other hint d reads 0 and a, b, c are left untouched.
    d = 0;
    if (hint == HEAPHINT_MEM1) {
        GetHeap1()->GetStatistics(a, b, c, d);
    } else if (hint == HEAPHINT_MEM2) {
        GetHeap2()->GetStatistics(a, b, c, d);
    }
}

void DumpHeap(HeapHint hint) {
    if (hint == HEAPHINT_MEM1) {
        GetHeap1()->Dump();
    } else if (hint == HEAPHINT_MEM2) {
        GetHeap2()->Dump();
    }
}

void* CreateHeap(void* start, void* end) {
    const long size = static_cast<long>(static_cast<unsigned char*>(end) - static_cast<unsigned char*>(start));
    // A zero or negative range creates no heap and returns null; the report is printed either way.
    MEMHeapHandle heap = size > 0 ? MEMCreateExpHeapEx(start, static_cast<u32>(size), 2) : nullptr;
    OSReport("Create Heap: %p - %p: %ld\n", start, end, size);
    return heap;
}

void Copy32ByteBlocks(void* destination, const void* source, uint32_t size) {
    // Four 8-byte moves per block carry any bit pattern unchanged.
    unsigned char* to = static_cast<unsigned char*>(destination);
    const unsigned char* from = static_cast<const unsigned char*>(source);
    // Only whole 32-byte blocks are copied; a remainder below 32 is left alone.
    for (uint32_t block = 0; block < size / 32; ++block) {
        double words[4];
        std::memcpy(words, from, sizeof(words));
        std::memcpy(to, words, sizeof(words));
        to += 32;
        from += 32;
    }
}

void ZeroMemory32ByteBlocks(void* destination, uint32_t size) {
    unsigned char* to = static_cast<unsigned char*>(destination);
    const double zeros[4] = {0.0, 0.0, 0.0, 0.0};
    for (uint32_t block = 0; block < size / 32; ++block) {
        std::memcpy(to, zeros, sizeof(zeros));
        to += 32;
    }
}

void* MemCopy(void* destination, const void* source, int size) {
    if (size <= 0) {
        return destination;
    }
    const bool aligned = (reinterpret_cast<uintptr_t>(destination) % 4 == 0) &&
                         (reinterpret_cast<uintptr_t>(source) % 4 == 0);
    // Both pointers must be 4-byte aligned. For 70 bytes, 64 go through the block copy and the
    // last 6 through memcpy.
    if (size >= 32 && aligned) {
        const uint32_t blocks = static_cast<uint32_t>(size) & ~31u;
        Copy32ByteBlocks(destination, source, blocks);
        std::memcpy(static_cast<unsigned char*>(destination) + blocks,
                    static_cast<const unsigned char*>(source) + blocks, static_cast<size_t>(size) - blocks);
    } else {
        std::memcpy(destination, source, static_cast<size_t>(size));
    }
    return destination;
}

void* MemSet(void* destination, int value, int size) {
    if (size <= 0) {
        return destination;
    }
    // Only zero fills take the block path; for 45 bytes, 32 are zeroed in blocks and 13 by memset.
    if (value == 0 && size >= 32) {
        const uint32_t blocks = static_cast<uint32_t>(size) & ~31u;
        ZeroMemory32ByteBlocks(destination, blocks);
        std::memset(static_cast<unsigned char*>(destination) + blocks, 0, static_cast<size_t>(size) - blocks);
    } else {
        std::memset(destination, value, static_cast<size_t>(size));
    }
    return destination;
}

Language GetSystemLanguage() {
    const u8 code = SCGetLanguage();
    // Codes from English to Dutch map in order onto Language values, counted from SC_LANG_ENGLISH;
    // any other code warns and falls back to English.
    if (code >= SC_LANG_ENGLISH && code <= SC_LANG_DUTCH) {
        return static_cast<Language>(code - SC_LANG_ENGLISH);
    }
    Warning("Unsupported console language: %d\n", code);
    return LANGUAGE_ENGLISH;
}

void Exit() { ReturnToMenu(); }

void BreakPoint() {
    // No debugger is attached on this host: a trap would end the process.
    OSReport("BreakPoint\n");
    StackWalker::Print("Callstack:", 2);
    OSPanic("Platform", 107, "END");
}

// The result lives in one static buffer, valid until the next call, and is cut at 2047 characters.
const char* Format(const char* format, ...) {
    static char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// Accepts its arguments and prints nothing.
void myPrintf(const char* /*format*/, ...) {}
