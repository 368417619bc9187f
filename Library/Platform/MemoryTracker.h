#pragma once
// Records every allocation made through the program's operator new with its
// size, source position, allocation group and call stack, so the memory in
// use can be listed and totalled per group.

#include <cstdint>

#include "Library/Platform/Platform.h"

class MemoryTracker {
public:
    struct MemoryBlock {
        static constexpr uint16_t FREE = 0xFFFF;
        void* ptr;
        uint32_t size;
        uint16_t sourceIndex;   // home slot of this record; FREE marks a free record
        uint16_t elementCount;  // records that have this slot as their home
        const char* file;
        AllocGroup groupId;
        uint16_t line;
        uint16_t isArray;
        uintptr_t callStack[4];
    };

    static constexpr uint32_t DEFAULT_TABLE_SIZE = 32768;
    static constexpr uint16_t NOT_FOUND = 0xFFFF;

    static void Init(uint32_t tableSize);
    static void* Alloc(uint32_t size, const char* file, uint32_t line, AllocGroup group, bool isArray);
    static void Free(void* pointer, bool isArray);
    static bool Contains(void* pointer);
    static MemoryBlock* Get(void* pointer);
    static uint16_t FindIndex(int home, void* pointer);
    static void Dump();
    static int GetNumberOfObjects() { return static_cast<int>(filled); }
    static int GetAllocatedBytes() { return static_cast<int>(allocatedBytes); }
    static int GetAllocatedBytes(AllocGroup group);
    static int GetAllocatedObjects(AllocGroup group);
    static void Dispose();
    // Allocations handed out unrecorded because the table was full, since Init.
    static uint32_t GetUnrecordedCount() { return unrecordedTotal; }
    // Writes how many allocations went unrecorded, when any did (at the program's end).
    static void ReportUnrecorded();

private:
    static void EnsureInitialized();
    static uint32_t HomeOf(const void* pointer);

    static MemoryBlock* table;
    static uint32_t tableSize;
    static uint32_t filled;
    static uint32_t allocatedBytes;
    static uint32_t allocatedPerGroup[ALLOCGROUP_COUNT];
    static uint32_t objectsPerGroup[ALLOCGROUP_COUNT];
    static bool initialized;
    // Blocks handed out unrecorded while every record was in use: those not
    // freed yet, all of them, and whether the full table was listed already.
    static uint32_t unrecorded;
    static uint32_t unrecordedTotal;
    static bool reportedFull;
};
