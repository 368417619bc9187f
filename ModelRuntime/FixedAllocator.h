#pragma once
// Fixed pools: units of one size in blocks of many units, so small run-time
// objects are cheap to make and free every frame. A pool is declared with its
// unit size and 0 units per block and set up on first use (at least 64 units
// per block). Blocks and their unit arrays are 16-byte aligned, so units whose
// size is a multiple of 16 lie on 16-byte boundaries.
//
//   fixed_allocator ControlPool = {sizeof(control), 0};

#include <cstdint>

namespace rig {

struct fixed_allocator_block {
    int32_t UnitsInUse;
    uint8_t* Units;
    void* FirstFree;  // free units chain through their first pointer-sized word
    fixed_allocator_block* Next;
    fixed_allocator_block* Previous;
};

struct fixed_allocator {
    int32_t UnitSize;
    int32_t UnitsPerBlock;
    fixed_allocator_block Sentinel;  // links the pool's blocks in a ring
};

void* AllocateFixed(fixed_allocator& pool);
void DeallocateFixed(fixed_allocator& pool, void* unit);

// Blocks of the pool (for tests and diagnostics).
int32_t GetFixedBlockCount(const fixed_allocator& pool);
// Frees every block, whatever is still in use, and puts the pool back to its
// declared unit size with 0 units per block. For tests.
void ResetFixedAllocator(fixed_allocator& pool, int32_t unitSize);

}  // namespace rig
