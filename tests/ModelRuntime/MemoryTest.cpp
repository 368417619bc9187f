/*
 * Exercises the runtime's allocation layer: a pair of allocate and deallocate hooks that can be
 * swapped and reset, and the default tracked allocator. That allocator puts a header with a magic
 * value, size and source file just in front of each block and keeps the live headers in a list,
 * newest first. Further tests cover alignment, refused frees, failed or oversized requests and the
 * byte helpers. The OS host lets a test fail heap requests and count what is still held.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "ModelRuntime/Memory.h"
#include "RuntimeTest.h"

namespace {

class MemoryTest : public RuntimeTest {};

// Counters for the replacement hooks, which hand out a static arena instead of heap memory.
int hookAllocations = 0;
int hookFrees = 0;
unsigned char hookArena[256];

// Every call returns the same arena, so only one block at a time can be live through this hook.
void* CountingAllocate(const char*, int32_t, int32_t, int32_t) {
    ++hookAllocations;
    return hookArena;
}
void CountingDeallocate(const char*, int32_t, void*) { ++hookFrees; }

TEST_F(MemoryTest, HooksAreSwappable) {
    hookAllocations = hookFrees = 0;
    rig::SetAllocator(CountingAllocate, CountingDeallocate);
    rig::allocate_callback* allocate = nullptr;
    rig::deallocate_callback* deallocate = nullptr;
    rig::GetAllocator(allocate, deallocate);
    EXPECT_EQ(allocate, CountingAllocate);
    EXPECT_EQ(deallocate, CountingDeallocate);
    void* block = RIG_ALLOCATE(4, 16);
    EXPECT_EQ(block, hookArena);
    RIG_DEALLOCATE(block);
    EXPECT_EQ(hookAllocations, 1);
    EXPECT_EQ(hookFrees, 1);
    // Reset puts BasicTrackedAllocate back, so later code runs on the tracked allocator again.
    rig::ResetAllocator();
    rig::GetAllocator(allocate, deallocate);
    EXPECT_EQ(allocate, rig::BasicTrackedAllocate);
}

TEST_F(MemoryTest, TheTrackedAllocatorKeepsItsLiveListNewestFirst) {
    // Counts are compared relative to this, since other blocks may already be live.
    const int before = rig::GetTrackedAllocationCount();
    void* first = RIG_ALLOCATE(4, 10);
    void* second = RIG_ALLOCATE(4, 20);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(rig::GetTrackedAllocationCount(), before + 2);
    const rig::allocation_header* newest = rig::GetTrackedAllocation(0);
    ASSERT_NE(newest, nullptr);
    // The header sits directly before the block, so one header past it is the block's address.
    EXPECT_EQ(newest + 1, second);
    EXPECT_EQ(newest->MagicValue, rig::ALLOCATION_MAGIC_VALUE);
    EXPECT_EQ(newest->Size, 20u);
    // The recorded source file is the bare file name.
    EXPECT_STREQ(newest->SourceFile, "MemoryTest.cpp");
    EXPECT_EQ(rig::GetTrackedAllocation(1) + 1, first);
    // All 10 requested bytes are written before the free, which must still log no error.
    std::memset(first, 0xAB, 10);
    RIG_DEALLOCATE(first);
    EXPECT_EQ(rig::GetTrackedAllocationCount(), before + 1);
    EXPECT_EQ(rig::GetTrackedAllocation(0) + 1, second);
    RIG_DEALLOCATE(second);
    EXPECT_EQ(Errors(), 0);
    // Once both blocks are freed nothing stays held on the OS heap.
    EXPECT_EQ(HostGetOSHeapBytesInUse(), 0u);
}

TEST_F(MemoryTest, BlocksAreAlignedAsAsked) {
    // Besides powers of two the list tries 0, 1, 12 and -1; each must still give a block, and only
    // values above 1 are checked for divisibility.
    for (int32_t alignment : {0, 1, 4, 16, 32, 64, 256, 12, -1}) {
        void* block = RIG_ALLOCATE(alignment, 40);
        ASSERT_NE(block, nullptr) << alignment;
        const uintptr_t address = reinterpret_cast<uintptr_t>(block);
        if (alignment > 1) {
            EXPECT_EQ(address % static_cast<uintptr_t>(alignment), 0u) << alignment;
        }
        // The header in front stays readable whatever the alignment.
        EXPECT_EQ(address % alignof(rig::allocation_header), 0u) << alignment;
        std::memset(block, 0, 40);
        RIG_DEALLOCATE(block);
    }
}

TEST_F(MemoryTest, FreeingTwiceOrAForeignBlockIsRefusedWithAnError) {
    void* block = RIG_ALLOCATE(4, 32);
    RIG_DEALLOCATE(block);
    EXPECT_EQ(Errors("Attempted to free"), 0);
    // A second free of the same block is refused with a memory error.
    RIG_DEALLOCATE(block);
    EXPECT_EQ(Errors("Attempted to free"), 1);
    EXPECT_EQ(messages.back().origin, rig::MemoryLogMessage);
    EXPECT_NE(messages.back().text.find("which was not allocated by this allocator."), std::string::npos);
    int local = 0;
    RIG_DEALLOCATE(&local);
    EXPECT_EQ(Errors("Attempted to free"), 2);
    // Freeing null is accepted without a message: the error count stays at 2.
    RIG_DEALLOCATE(nullptr);
    EXPECT_EQ(Errors(), 2);
}

TEST_F(MemoryTest, AFailedPlatformRequestLogsWhatWasAsked) {
    HostFailNextOSHeapAllocations(1);
    // With the next OS request failing, the call returns null and logs one error.
    EXPECT_EQ(rig::BasicTrackedAllocate("Loader.cpp", 77, 4, 100), nullptr);
    ASSERT_EQ(Errors(), 1);
    // The logged total is the request plus 7 plus the header size, while the caller's own 100
    // bytes and its file and line appear in parentheses.
    const std::string expected = "Unable to allocate " + std::to_string(100 + 7 + sizeof(rig::allocation_header)) +
                                 " bytes (100 requested by Loader.cpp:77).";
    EXPECT_EQ(messages.back().text, expected);
    EXPECT_EQ(messages.back().origin, rig::MemoryLogMessage);
}

TEST_F(MemoryTest, HugeAndNegativeSizesFailInsteadOfWrapping) {
    // A huge size, a huge alignment, a negative size and a 2^40-byte request through the macro
    // each fail with an error, and no OS block is left over.
    EXPECT_EQ(rig::BasicTrackedAllocate("Loader.cpp", 1, 4, INT32_MAX), nullptr);
    EXPECT_EQ(rig::BasicTrackedAllocate("Loader.cpp", 2, INT32_MAX, 16), nullptr);
    EXPECT_EQ(rig::BasicTrackedAllocate("Loader.cpp", 3, 4, -8), nullptr);
    EXPECT_EQ(RIG_ALLOCATE(4, int64_t{1} << 40), nullptr);
    EXPECT_EQ(Errors("Unable to allocate"), 4);
    EXPECT_EQ(HostGetOSHeapBlockCount(), 0u);
}

TEST_F(MemoryTest, ByteHelpers) {
    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Reverse32 swaps bytes within each 4-byte group: 1 2 3 4 becomes 4 3 2 1.
    rig::Reverse32(8, bytes);
    const unsigned char swapped32[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(std::memcmp(bytes, swapped32, 8), 0);
    // Only the first 6 bytes, three 16-bit units, are swapped, so the last pair 6 5 stays as it
    // was.
    rig::Reverse16(6, bytes);
    const unsigned char swapped16[8] = {3, 4, 1, 2, 7, 8, 6, 5};
    EXPECT_EQ(std::memcmp(bytes, swapped16, 8), 0);
    // Whole units only; odd tails stay.
    unsigned char odd[7] = {1, 2, 3, 4, 5, 6, 7};
    rig::Reverse32(7, odd + 0);
    // Seven bytes hold one whole 32-bit unit, so bytes 4 to 6 stay put.
    EXPECT_EQ(odd[4], 5);
    // Compare returns true when the first n bytes match, so a length of 0 is a match.
    EXPECT_TRUE(rig::Compare(0, "a", "b"));
    EXPECT_TRUE(rig::Compare(3, "abc", "abd") == false);
    EXPECT_TRUE(rig::Compare(2, "abc", "abd"));
    // Three bytes become 0x7F; the fourth keeps the 2 left there by the 16-bit swap.
    rig::SetUInt8(3, 0x7F, bytes);
    EXPECT_EQ(bytes[2], 0x7F);
    EXPECT_EQ(bytes[3], 2);
    // Pointer slots may be unaligned.
    unsigned char slots[4 + 2 * sizeof(void*)];
    std::memset(slots, 0xFF, sizeof(slots));
    // Two pointer-sized slots starting at offset 4 are cleared, and the byte before them is left
    // as it was.
    rig::SetPtrNULL(2, slots + 4);
    for (size_t i = 4; i < sizeof(slots); ++i) {
        EXPECT_EQ(slots[i], 0);
    }
    EXPECT_EQ(slots[3], 0xFF);
}

}  // namespace
