/*
 * Records heap allocations in an open-addressing hash table keyed by the block's address. A
 * record's home slot is the address masked to the table size, and the record goes into the first
 * free slot at or after its home. Each record stores its home in sourceIndex, and the home slot's
 * elementCount counts the records that belong to it. FindIndex therefore scans forward for that
 * many matching records, and freeing a record never has to move others. Each entry point
 * initializes lazily. When every record is in use, blocks are handed out unrecorded and only
 * counted, and Free accepts them later if a heap owns them.
 */
#include "Library/Platform/MemoryTracker.h"

#include <cstring>

#include "Console/OS.h"
#include "Library/Debug/StackWalker.h"
#include "Library/Platform/Heap.h"

// Shared state of all calls; initialized starts false, so the first tracker call runs Init with
// DEFAULT_TABLE_SIZE.
MemoryTracker::MemoryBlock* MemoryTracker::table = nullptr;
uint32_t MemoryTracker::tableSize = 0;
uint32_t MemoryTracker::filled = 0;
uint32_t MemoryTracker::allocatedBytes = 0;
uint32_t MemoryTracker::allocatedPerGroup[ALLOCGROUP_COUNT] = {};
uint32_t MemoryTracker::objectsPerGroup[ALLOCGROUP_COUNT] = {};
bool MemoryTracker::initialized = false;
uint32_t MemoryTracker::unrecorded = 0;
uint32_t MemoryTracker::unrecordedTotal = 0;
bool MemoryTracker::reportedFull = false;

namespace {

// A group outside 0 to ALLOCGROUP_COUNT-1 is counted under ALLOCGROUP_DEFAULT, so the per-group
// arrays are never indexed out of range.
int GroupIndex(AllocGroup group) {
    return (group >= 0 && group < ALLOCGROUP_COUNT) ? static_cast<int>(group) : static_cast<int>(ALLOCGROUP_DEFAULT);
}

bool OwnedByHeaps(void* pointer) { return GetHeap1()->Owns(pointer) || GetHeap2()->Owns(pointer); }

}  // namespace

void MemoryTracker::Init(uint32_t size) {
    // Calling Init again drops every existing record along with the old table, and all counters
    // are reset below.
    if (table) {
        MemoryFree(table);
        table = nullptr;
    }
    // A power of two keeps the home computation a mask.
    uint32_t rounded = 1;
    // Rounds up to a power of two, capped at 0x8000: 1000 gives 1024, 40000 gives 32768, and 0
    // gives 1. The cap keeps every home below FREE (0xFFFF) in the 16-bit sourceIndex.
    while (rounded < size && rounded < 0x8000u) {
        rounded <<= 1;
    }
    // Taken from the heaps directly, never through operator new.
    table = static_cast<MemoryBlock*>(MemoryAlloc(rounded * static_cast<uint32_t>(sizeof(MemoryBlock))));
    // If the table cannot be allocated, tableSize stays 0. Alloc then hands every block out
    // unrecorded, and Free and Get never probe.
    tableSize = table ? rounded : 0;
    for (uint32_t i = 0; i < tableSize; ++i) {
        std::memset(&table[i], 0, sizeof(MemoryBlock));
        // FREE in sourceIndex marks an empty record; the memset leaves elementCount at zero.
        table[i].sourceIndex = MemoryBlock::FREE;
    }
    filled = 0;
    allocatedBytes = 0;
    unrecorded = 0;
    unrecordedTotal = 0;
    reportedFull = false;
    std::memset(allocatedPerGroup, 0, sizeof(allocatedPerGroup));
    std::memset(objectsPerGroup, 0, sizeof(objectsPerGroup));
    initialized = true;
}

void MemoryTracker::EnsureInitialized() {
    if (!initialized) {
        Init(DEFAULT_TABLE_SIZE);
    }
}

uint32_t MemoryTracker::HomeOf(const void* pointer) {
    // Keeps the low address bits: with 32768 slots the mask is 0x7FFF, so 0x80123458 lands in slot
    // 0x3458.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)) & (tableSize - 1);
}

void* MemoryTracker::Alloc(uint32_t size, const char* file, uint32_t line, AllocGroup group, bool isArray) {
    EnsureInitialized();
    // Rounds up to a multiple of 4 (13 becomes 16). Sizes above 0xFFFFFFF0 would wrap, so they
    // become 0 and allocate nothing, which reports a failure; only a real request of 0 calls
    // MemoryAlloc(0).
    const uint32_t rounded = size > 0xFFFFFFF0u ? 0 : (size + 3u) & ~3u;
    void* pointer = rounded || size == 0 ? MemoryAlloc(rounded) : nullptr;
    if (!pointer) {
        OSReport("Alloc - Couldn't allocate block: %s %d %d\n", file ? file : "", static_cast<int>(line),
                 static_cast<int>(size));
        Dump();
        return nullptr;
    }
    if (filled >= tableSize) {
        // Every record is in use: the block is handed out unrecorded and
        // counted; the count is reported at the program's end.
        ++unrecorded;
        ++unrecordedTotal;
        return pointer;
    }
    // The totals count the requested size, not the rounded one, so Free subtracts exactly what was
    // added.
    allocatedBytes += size;
    ++filled;
    if (filled == tableSize && !reportedFull) {
        // Listed once: a table that stays near full would list itself again
        // every time it fills up anew.
        reportedFull = true;
        OSReport("MemoryTracker full!\n");
        Dump();
    }
    const uint32_t home = HomeOf(pointer);
    uint32_t slot = home;
    // The check above ensured a free record existed before filled was incremented, so this probe
    // always stops.
    while (table[slot].sourceIndex != MemoryBlock::FREE) {
        slot = (slot + 1) & (tableSize - 1);
    }
    // The count goes on the home slot, which may differ from the slot where the record lands after
    // probing.
    ++table[home].elementCount;
    MemoryBlock& record = table[slot];
    record.sourceIndex = static_cast<uint16_t>(home);
    record.ptr = pointer;
    record.size = size;
    record.file = file;
    record.line = static_cast<uint16_t>(line);
    record.groupId = group;
    record.isArray = isArray ? 1 : 0;
    const int index = GroupIndex(group);
    allocatedPerGroup[index] += size;
    ++objectsPerGroup[index];
    // Cleared first so that entries the walker leaves unfilled read as zero in Dump.
    std::memset(record.callStack, 0, sizeof(record.callStack));
    StackWalker::GetCallStack(1, record.callStack, 4);
    return pointer;
}

// Walks forward from home and takes each record whose sourceIndex equals home, up to elementCount
// records. Empty or foreign slots in between are skipped, not treated as the end. Returns the slot
// holding the pointer, or NOT_FOUND.
uint16_t MemoryTracker::FindIndex(int home, void* pointer) {
    if (!table || home < 0 || static_cast<uint32_t>(home) >= tableSize) {
        return NOT_FOUND;
    }
    const int candidates = table[home].elementCount;
    uint32_t i = static_cast<uint32_t>(home);
    for (int n = 0; n < candidates; ++n) {
        uint32_t steps = 0;
        while (table[i].sourceIndex != home && steps < tableSize) {
            i = (i + 1) & (tableSize - 1);
            ++steps;
        }
        // A whole lap found no further record of this home, although the count expected one.
        if (steps == tableSize) {
            return NOT_FOUND;
        }
        if (table[i].ptr == pointer) {
            return static_cast<uint16_t>(i);
        }
        i = (i + 1) & (tableSize - 1);
    }
    return NOT_FOUND;
}

// The isArray flag is not checked against the one recorded.
void MemoryTracker::Free(void* pointer, bool /*isArray*/) {
    if (!pointer) {
        return;
    }
    EnsureInitialized();
    const uint32_t home = HomeOf(pointer);
    const uint16_t index = tableSize ? FindIndex(static_cast<int>(home), pointer) : NOT_FOUND;
    if (index == NOT_FOUND) {
        if (unrecorded > 0 && OwnedByHeaps(pointer)) {
            // Expected: handed out unrecorded while the table was full.
            --unrecorded;
            MemoryFree(pointer);
            return;
        }
        // The pointer is not recorded and is not an expected unrecorded block, so the table is
        // listed before the pointer is dealt with.
        Dump();
        // Only a block a heap really owns goes back to it.
        if (OwnedByHeaps(pointer)) {
            MemoryFree(pointer);
        } else {
            OSReport("***ERROR: MemoryTracker::Free - %p is no block of the heaps, not freed\n", pointer);
        }
        return;
    }
    MemoryBlock& record = table[index];
    allocatedBytes -= record.size;
    const int group = GroupIndex(record.groupId);
    allocatedPerGroup[group] -= record.size;
    --objectsPerGroup[group];
    record.sourceIndex = MemoryBlock::FREE;
    record.ptr = nullptr;
    // Adjusts the home slot's count, not the slot of the freed record, mirroring Alloc.
    --table[home].elementCount;
    --filled;
    MemoryFree(pointer);
}

bool MemoryTracker::Contains(void* pointer) { return Get(pointer) != nullptr; }

MemoryTracker::MemoryBlock* MemoryTracker::Get(void* pointer) {
    EnsureInitialized();
    if (!tableSize) {
        return nullptr;
    }
    const uint16_t index = FindIndex(static_cast<int>(HomeOf(pointer)), pointer);
    return index == NOT_FOUND ? nullptr : &table[index];
}

int MemoryTracker::GetAllocatedBytes(AllocGroup group) {
    EnsureInitialized();
    return static_cast<int>(allocatedPerGroup[GroupIndex(group)]);
}

int MemoryTracker::GetAllocatedObjects(AllocGroup group) {
    EnsureInitialized();
    return static_cast<int>(objectsPerGroup[GroupIndex(group)]);
}

void MemoryTracker::Dump() {
    EnsureInitialized();
    // Overhead is the table's own size, for example 32768 records times sizeof(MemoryBlock).
    const int overhead = static_cast<int>(tableSize * sizeof(MemoryBlock));
    OSReport("===== Allocated memory blocks ==== \n");
    OSReport("Total blocks:    %d\n", static_cast<int>(filled));
    OSReport("Total bytes:     %d\n", static_cast<int>(allocatedBytes));
    OSReport("Total overhead:  %d\n", overhead);
    OSReport("------------------------------------\n");
    int blocks = 0;
    int bytes = 0;
    for (uint32_t i = 0; i < tableSize; ++i) {
        const MemoryBlock& record = table[i];
        if (record.sourceIndex == MemoryBlock::FREE) {
            continue;
        }
        ++blocks;
        bytes += static_cast<int>(record.size);
        const char* file = record.file ? record.file : "";
        const size_t length = std::strlen(file);
        // Long paths are cut to their last 32 characters.
        if (length > 32) {
            file += length - 32;
        }
        OSReport("  Block: %p( - %d - ) %s(%d)\n", record.ptr, static_cast<int>(record.size), file,
                 static_cast<int>(record.line));
        OSReport("CallStack: \n");
        for (uintptr_t address : record.callStack) {
            OSReport("%p, ", reinterpret_cast<void*>(address));
        }
        OSReport("\n");
    }
    OSReport("------------------------------------\n");
    // Each line shows the total counted from the records first and the running counter second; in
    // a consistent table the two agree.
    OSReport("Total blocks:    %d %d\n", blocks, static_cast<int>(filled));
    OSReport("Total bytes:     %d %d\n", bytes, static_cast<int>(allocatedBytes));
    OSReport("Total overhead:  %d\n", overhead);
    OSReport("====================================\n");
}

void MemoryTracker::ReportUnrecorded() {
    if (unrecordedTotal > 0) {
        OSReport("MemoryTracker: %u allocations were not recorded (the table of %u records was full)\n",
                 static_cast<unsigned>(unrecordedTotal), static_cast<unsigned>(tableSize));
    }
}

// Clears initialized, so the next tracker call sets up a fresh default table; Init also resets the
// group counters then.
void MemoryTracker::Dispose() {
    if (table) {
        MemoryFree(table);
    }
    table = nullptr;
    tableSize = 0;
    filled = 0;
    initialized = false;
}
