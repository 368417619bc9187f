/*
 * Implements fixed pools. Each pool keeps a ring of blocks linked through its Sentinel, and each
 * block has a unit array, a count of units in use and a chain of freed units. AllocateFixed sets a
 * pool up on first use, takes the first block that has room, reuses a freed unit before carving an
 * untouched one, and appends a new block when all are full. DeallocateFixed finds the owning block
 * by address, chains the unit, and frees the block once its last unit is returned.
 */
#include "ModelRuntime/FixedAllocator.h"

#include <cstddef>
#include <cstring>

#include "ModelRuntime/AggregateAllocator.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"

namespace rig {

namespace {

constexpr int32_t BLOCK_ALIGNMENT = 16;
constexpr int32_t MIN_UNITS_PER_BLOCK = 64;
constexpr int32_t BYTES_PER_SIZED_BLOCK = 4000;

// AllocateFixed calls this for a pool whose UnitsPerBlock is 0 or whose ring was never linked. It
// raises UnitSize to pointer size and makes the ring empty.
void SetUp(fixed_allocator& pool) {
    // A free unit holds a pointer to the next one.
    if (pool.UnitSize < static_cast<int32_t>(sizeof(void*))) {
        pool.UnitSize = static_cast<int32_t>(sizeof(void*));
    }
    if (pool.UnitsPerBlock != 0) {
        // A declared pool with 0 units per block skips this and is raised to 64. A pool with a
        // nonzero count gets 4000 / UnitSize: 16-byte units give 250, while 100-byte units give
        // 40, which is then raised to 64.
        pool.UnitsPerBlock = BYTES_PER_SIZED_BLOCK / pool.UnitSize;
    }
    if (pool.UnitsPerBlock < MIN_UNITS_PER_BLOCK) {
        pool.UnitsPerBlock = MIN_UNITS_PER_BLOCK;
    }
    pool.Sentinel.Next = &pool.Sentinel;
    pool.Sentinel.Previous = &pool.Sentinel;
}

fixed_allocator_block* NewBlock(fixed_allocator& pool) {
    aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    SetAggrAlignment(builder, BLOCK_ALIGNMENT);
    fixed_allocator_block* block;
    // The header and the UnitsPerBlock × UnitSize bytes of units come from one aggregate
    // allocation, so freeing the header frees the whole block; a failed allocation returns null.
    AggregateAllocate(builder, block, sizeof(fixed_allocator_block));
    AggregateAllocate_(builder, block, offsetof(fixed_allocator_block, Units),
                       static_cast<int64_t>(pool.UnitsPerBlock) * pool.UnitSize);
    if (!EndAggregateAllocation(builder)) {
        return nullptr;
    }
    block->UnitsInUse = 0;
    block->FirstFree = nullptr;
    // The new block goes at the tail, just before the sentinel, so the search in AllocateFixed
    // still reaches older blocks first.
    block->Previous = pool.Sentinel.Previous;
    block->Next = &pool.Sentinel;
    pool.Sentinel.Previous->Next = block;
    pool.Sentinel.Previous = block;
    return block;
}

void* NextFree(const void* unit) {
    void* next;
    std::memcpy(&next, unit, sizeof(next));
    return next;
}

}  // namespace

void* AllocateFixed(fixed_allocator& pool) {
    if (pool.UnitSize == 0) {
        RIG_ERROR(FixedAllocatorLogMessage, "The fixed allocator cannot be used with a unit size of 0.");
        return nullptr;
    }
    if (pool.UnitsPerBlock == 0 || !pool.Sentinel.Next) {
        SetUp(pool);
    }
    fixed_allocator_block* block = pool.Sentinel.Next;
    // The search skips a block only when its free chain is empty and it has no uncarved units
    // left.
    while (block != &pool.Sentinel && !block->FirstFree && block->UnitsInUse >= pool.UnitsPerBlock) {
        block = block->Next;
    }
    if (block == &pool.Sentinel) {
        block = NewBlock(pool);
        if (!block) {
            return nullptr;
        }
    }
    void* unit = block->FirstFree;
    if (unit) {
        block->FirstFree = NextFree(unit);
    } else {
        // With an empty chain, every freed unit has been handed out again, so UnitsInUse equals
        // the number of units carved so far. For example, 16-byte units with 3 in use give Units +
        // 48.
        unit = block->Units + static_cast<int64_t>(pool.UnitSize) * block->UnitsInUse;
    }
    ++block->UnitsInUse;
    return unit;
}

void DeallocateFixed(fixed_allocator& pool, void* unit) {
    if (!unit) {
        return;
    }
    const uint8_t* address = static_cast<const uint8_t*>(unit);
    fixed_allocator_block* block = pool.Sentinel.Next;
    const int64_t blockBytes = static_cast<int64_t>(pool.UnitsPerBlock) * pool.UnitSize;
    // The owning block is found by a linear scan over the ring, testing whether the address lies
    // inside its unit array. The null test covers a pool that was never set up.
    while (block && block != &pool.Sentinel && !(address >= block->Units && address < block->Units + blockBytes)) {
        block = block->Next;
    }
    if (!block || block == &pool.Sentinel) {
        RIG_ERROR(FixedAllocatorLogMessage, "Memory block 0x%" PRIxPTR " was not allocated by this allocator.",
                  reinterpret_cast<uintptr_t>(unit));
        return;
    }
    // The freed unit's first word is overwritten with the old chain head.
    if (--block->UnitsInUse > 0) {
        std::memcpy(unit, &block->FirstFree, sizeof(void*));
        block->FirstFree = unit;
        return;
    }
    // The block is freed as soon as its last unit is returned, so a pool that empties completely
    // holds no blocks.
    block->Previous->Next = block->Next;
    block->Next->Previous = block->Previous;
    RIG_DEALLOCATE(block);
}

int32_t GetFixedBlockCount(const fixed_allocator& pool) {
    int32_t count = 0;
    for (const fixed_allocator_block* block = pool.Sentinel.Next; block && block != &pool.Sentinel;
         block = block->Next) {
        ++count;
    }
    return count;
}

void ResetFixedAllocator(fixed_allocator& pool, int32_t unitSize) {
    fixed_allocator_block* block = pool.Sentinel.Next;
    while (block && block != &pool.Sentinel) {
        fixed_allocator_block* next = block->Next;
        RIG_DEALLOCATE(block);
        block = next;
    }
    // The zeroed Sentinel makes the next AllocateFixed run SetUp again.
    pool = fixed_allocator{unitSize, 0, {}};
}

}  // namespace rig
