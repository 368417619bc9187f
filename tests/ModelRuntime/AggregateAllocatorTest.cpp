/*
 * Exercises the aggregate allocator, which records each requested piece on a builder and lays all
 * pieces out in one block when the builder is finished. Each case calls
 * InitializeAggregateAllocation, records pieces, then ends with one End call that sizes, allocates
 * or places the block. The caller pointers handed to the allocate calls are filled in, or nulled
 * on failure, when the block is finished. The offsets expected below follow from a default
 * alignment of 4 and a 24-byte owner_record.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Console/Host/OSHost.h"
#include "ModelRuntime/AggregateAllocator.h"
#include "ModelRuntime/Memory.h"
#include "RuntimeTest.h"

namespace {

class AggregateAllocatorTest : public RuntimeTest {};

#pragma pack(push, 4)
// Two 4-byte ints then two pointers, packed to 4, so on 64-bit targets the record is 24 bytes and
// the next piece starts at offset 24.
struct owner_record {
    int32_t Tag;
    int32_t ValueCount;
    float* Values;
    void* Extra;
};
#pragma pack(pop)

TEST_F(AggregateAllocatorTest, PiecesStartAtTheAlignmentAndTheBlockIsRoundedUp) {
    rig::aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    rig::SetAggrAlignment(builder, 16);
    unsigned char* first;
    unsigned char* second;
    EXPECT_EQ(rig::AggregateAllocate(builder, first, 20), 0);
    // The first piece's 20 bytes are rounded up to the alignment of 16, so the second piece starts
    // at 32.
    EXPECT_EQ(rig::AggregateAllocate(builder, second, 4), 32);
    // The end size rounds 32 + 4 = 36 up to the next multiple of 16, giving 48.
    EXPECT_EQ(EndAggregateSize(builder), 48);
}

TEST_F(AggregateAllocatorTest, OwnersReceiveTheirPiecesAddressesAndCounts) {
    rig::aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    owner_record* owner;
    rig::AggregateAllocate(builder, owner, sizeof(owner_record));
    // The counted piece writes 5 into ValueCount and the address of 5 floats into Values, both
    // fields located inside the owner by offset.
    rig::AggregateAllocateCounted(builder, owner, offsetof(owner_record, ValueCount), offsetof(owner_record, Values), 5,
                                  sizeof(float));
    // Extra follows the 20 bytes of floats: 24 + 20 = 44, already a multiple of 4.
    rig::AggregateAllocate_(builder, owner, offsetof(owner_record, Extra), 12);
    void* block = EndAggregateAllocation(builder);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(owner, block);
    EXPECT_EQ(owner->ValueCount, 5);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(owner->Values), static_cast<unsigned char*>(block) + 24);
    EXPECT_EQ(static_cast<unsigned char*>(owner->Extra), static_cast<unsigned char*>(block) + 44);
    for (int i = 0; i < 5; ++i) {
        owner->Values[i] = static_cast<float>(i);
    }
    RIG_DEALLOCATE(block);
}

TEST_F(AggregateAllocatorTest, ACountOfZeroLeavesTheOwnersPointerNull) {
    rig::aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    owner_record* owner;
    rig::AggregateAllocate(builder, owner, sizeof(owner_record));
    // With zero elements the owner's pointer field ends up null rather than pointing at an empty
    // piece.
    rig::AggregateAllocateCounted(builder, owner, offsetof(owner_record, ValueCount), offsetof(owner_record, Values), 0,
                                  sizeof(float));
    void* block = EndAggregateAllocation(builder);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(owner->Values, nullptr);
    EXPECT_EQ(owner->ValueCount, 0);
    RIG_DEALLOCATE(block);
}

TEST_F(AggregateAllocatorTest, AFailedAllocationNullsEveryCallerPointer) {
    rig::aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    owner_record* owner;
    float* values;
    rig::AggregateAllocate(builder, owner, sizeof(owner_record));
    rig::AggregateAllocate(builder, values, 64);
    // Only the next OS heap request fails, which is the block's single allocation.
    HostFailNextOSHeapAllocations(1);
    EXPECT_EQ(EndAggregateAllocation(builder), nullptr);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(Errors("Unable to allocate"), 1);
}

TEST_F(AggregateAllocatorTest, OversizedCountsAndTooManyPiecesFailTheBlock) {
    rig::aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    owner_record* owner;
    rig::AggregateAllocate(builder, owner, sizeof(owner_record));
    // INT32_MAX elements of 16 bytes overflow the block size, and the block fails instead of being
    // allocated.
    rig::AggregateAllocateCounted(builder, owner, offsetof(owner_record, ValueCount), offsetof(owner_record, Values),
                                  INT32_MAX, 16);
    EXPECT_EQ(EndAggregateAllocation(builder), nullptr);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(Errors("Unable to allocate"), 1);

    // The same builder is reused after the failure by initialising it again.
    InitializeAggregateAllocation(builder);
    // One piece more than the limit makes the whole block fail.
    unsigned char* pieces[rig::MAX_AGGREGATE_PIECES + 1];
    for (unsigned char*& piece : pieces) {
        rig::AggregateAllocate(builder, piece, 4);
    }
    EXPECT_EQ(EndAggregateAllocation(builder), nullptr);
    EXPECT_EQ(pieces[0], nullptr);
    EXPECT_EQ(Errors("at most 64 pieces"), 1);
}

TEST_F(AggregateAllocatorTest, PlacementWritesIntoCallerMemoryOfTheReportedSize) {
    auto request = [](rig::aggr_allocator& builder, owner_record*& owner) {
        InitializeAggregateAllocation(builder);
        rig::AggregateAllocate(builder, owner, sizeof(owner_record));
        rig::AggregateAllocateCounted(builder, owner, offsetof(owner_record, ValueCount),
                                      offsetof(owner_record, Values), 3, sizeof(float));
    };
    rig::aggr_allocator builder;
    owner_record* owner;
    request(builder, owner);
    // Three floats after the 24-byte owner give 24 + 12 = 36.
    const int64_t size = EndAggregateSize(builder);
    EXPECT_EQ(size, 36);
    // 64 aligned bytes are more than the reported 36, so the placed block fits.
    alignas(16) unsigned char memory[64];
    // The same requests are recorded anew before placement, so the layout matches the size just
    // reported.
    request(builder, owner);
    EXPECT_EQ(EndAggregatePlacement(builder, memory), memory);
    EXPECT_EQ(static_cast<void*>(owner), memory);
    EXPECT_EQ(owner->ValueCount, 3);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(owner->Values), memory + 24);
}

TEST_F(AggregateAllocatorTest, ANonPositiveAlignmentIsRefused) {
    rig::aggr_allocator builder;
    InitializeAggregateAllocation(builder);
    rig::SetAggrAlignment(builder, 0);
    EXPECT_EQ(Errors("Alignment > 0 was not true"), 1);
    // The refused value leaves the default alignment of 4 in place.
    EXPECT_EQ(builder.Alignment, 4);
}

}  // namespace
