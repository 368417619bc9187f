/*
 * Exercises a pool that hands out equal-sized units carved from larger blocks. A full block makes
 * the next allocation open another, and a block whose units are all freed is released. Freed units
 * are handed out again, newest-freed first. A pool's block size can follow its unit size, with a
 * floor of 64 units. The fixture owns one pool of 48-byte units and resets it in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Console/Host/OSHost.h"
#include "ModelRuntime/FixedAllocator.h"
#include "RuntimeTest.h"

namespace {

class FixedAllocatorTest : public RuntimeTest {
protected:
    void TearDown() override {
        // The pool is reset with its own unit size before the base fixture tears down.
        rig::ResetFixedAllocator(pool, UNIT_SIZE);
        RuntimeTest::TearDown();
    }

    static constexpr int32_t UNIT_SIZE = 48;
    // A second field of 0 gives 64 units per block here; the sized pools below pass 1 instead,
    // which makes the block follow the unit size.
    rig::fixed_allocator pool = {UNIT_SIZE, 0, {}};
};

TEST_F(FixedAllocatorTest, The65thUnitOpensASecondBlockAndFreeingAllItsUnitsFreesIt) {
    std::vector<void*> units;
    for (int i = 0; i < 64; ++i) {
        units.push_back(rig::AllocateFixed(pool));
        ASSERT_NE(units.back(), nullptr);
    }
    // Sixty-four allocations fill the first block exactly, so the next one must open a second.
    EXPECT_EQ(pool.UnitsPerBlock, 64);
    EXPECT_EQ(rig::GetFixedBlockCount(pool), 1);
    void* extra = rig::AllocateFixed(pool);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(rig::GetFixedBlockCount(pool), 2);
    rig::DeallocateFixed(pool, extra);
    // Freeing the only unit of the second block releases that block at once.
    EXPECT_EQ(rig::GetFixedBlockCount(pool), 1);
    for (void* unit : units) {
        rig::DeallocateFixed(pool, unit);
    }
    EXPECT_EQ(rig::GetFixedBlockCount(pool), 0);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(FixedAllocatorTest, UnitsAreDistinctSixteenAlignedAndReused) {
    std::vector<unsigned char*> units;
    for (int i = 0; i < 10; ++i) {
        units.push_back(static_cast<unsigned char*>(rig::AllocateFixed(pool)));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(units.back()) % 16, 0u);
        for (int k = 0; k < UNIT_SIZE; ++k) {
            units.back()[k] = static_cast<unsigned char>(i);
        }
    }
    for (int i = 0; i < 10; ++i) {
        // Each unit was filled with its own index, so a later unit overlapping an earlier one
        // would have changed this byte.
        EXPECT_EQ(units[i][UNIT_SIZE - 1], i) << "units overlap";
    }
    rig::DeallocateFixed(pool, units[3]);
    rig::DeallocateFixed(pool, units[7]);
    // Units 3 then 7 were freed, and the one freed last, 7, comes back first.
    EXPECT_EQ(rig::AllocateFixed(pool), units[7]);
    EXPECT_EQ(rig::AllocateFixed(pool), units[3]);
    // With no free unit left the next never-used one follows.
    EXPECT_EQ(rig::AllocateFixed(pool), units[9] + UNIT_SIZE);
}

TEST_F(FixedAllocatorTest, SizedPoolsHoldAtLeast64Units) {
    rig::fixed_allocator sized = {8, 1, {}};
    void* unit = rig::AllocateFixed(sized);
    // With 1 the block is sized by bytes: 8-byte units give 4000 / 8 = 500 units per block.
    EXPECT_EQ(sized.UnitsPerBlock, 4000 / 8);
    rig::DeallocateFixed(sized, unit);
    rig::fixed_allocator large = {1000, 1, {}};
    unit = rig::AllocateFixed(large);
    // By the same division 1000-byte units would give only 4 per block, so the floor of 64
    // applies.
    EXPECT_EQ(large.UnitsPerBlock, 64);
    rig::DeallocateFixed(large, unit);
    EXPECT_EQ(rig::GetFixedBlockCount(sized) + rig::GetFixedBlockCount(large), 0);
}

TEST_F(FixedAllocatorTest, ErrorsAndFailures) {
    rig::fixed_allocator empty = {0, 0, {}};
    EXPECT_EQ(rig::AllocateFixed(empty), nullptr);
    EXPECT_EQ(Errors("The fixed allocator cannot be used with a unit size of 0."), 1);

    int local = 0;
    rig::DeallocateFixed(pool, &local);
    EXPECT_EQ(Errors("was not allocated by this allocator."), 1);
    EXPECT_EQ(messages.back().origin, rig::FixedAllocatorLogMessage);
    rig::DeallocateFixed(pool, nullptr);

    HostFailNextOSHeapAllocations(1);
    // The one failed heap request makes this allocation return null, and the pool stays usable:
    // the next request succeeds.
    EXPECT_EQ(rig::AllocateFixed(pool), nullptr);
    void* unit = rig::AllocateFixed(pool);
    EXPECT_NE(unit, nullptr);
    rig::DeallocateFixed(pool, unit);
}

}  // namespace
