/*
 * Tests a tracker that keeps a fixed-size table of records, one per allocation, each holding the
 * size, source file, line and group. The cases check per-group and total counts, lookups by
 * pointer, what happens when the table is full, listings for unknown pointers and failed
 * allocations, and how long paths are shortened in the listing. Each case calls Start to size a
 * fresh table before its first Alloc, and TearDown disposes the table so no record carries over to
 * the next case. A bare Reports() call throws away earlier output, so the next call holds only
 * what the following steps printed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HostTest.h"
#include "Library/Platform/Heap.h"
#include "Library/Platform/MemoryTracker.h"

namespace {

// Each case starts the tracker afresh with a table of its own size.
class MemoryTrackerTest : public HostTest {
protected:
    // Init must come before any Alloc in a case. The size sets how many records fit, so small
    // sizes drive the shared-home and full-table cases.
    void Start(uint32_t tableSize) { MemoryTracker::Init(tableSize); }

    // Dispose runs before the base teardown, so every case ends with no table and the next case's
    // Start begins from none.
    void TearDown() override {
        MemoryTracker::Dispose();
        HostTest::TearDown();
    }
};

}  // namespace

// There are four blocks of 10, 20, 30 and 5 bytes. The three texture blocks give 3 objects and 10
// + 20 + 30 = 60 bytes. Across all groups the totals are 4 objects and 65 bytes.
TEST_F(MemoryTrackerTest, CountsPerGroup) {
    Start(64);
    void* a = MemoryTracker::Alloc(10, "a.cpp", 1, ALLOCGROUP_TEXTURES, false);
    void* b = MemoryTracker::Alloc(20, "b.cpp", 2, ALLOCGROUP_TEXTURES, true);
    void* c = MemoryTracker::Alloc(30, "c.cpp", 3, ALLOCGROUP_TEXTURES, false);
    void* d = MemoryTracker::Alloc(5, "d.cpp", 4, ALLOCGROUP_SOUND, false);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(MemoryTracker::GetAllocatedObjects(ALLOCGROUP_TEXTURES), 3);
    EXPECT_EQ(MemoryTracker::GetAllocatedBytes(ALLOCGROUP_TEXTURES), 60);
    EXPECT_EQ(MemoryTracker::GetNumberOfObjects(), 4);
    EXPECT_EQ(MemoryTracker::GetAllocatedBytes(), 65);

    // Freeing the 20-byte block drops textures to 2 objects and 60 - 20 = 40 bytes, and removes
    // b's record.
    MemoryTracker::Free(b, true);
    EXPECT_EQ(MemoryTracker::GetAllocatedObjects(ALLOCGROUP_TEXTURES), 2);
    EXPECT_EQ(MemoryTracker::GetAllocatedBytes(ALLOCGROUP_TEXTURES), 40);
    EXPECT_FALSE(MemoryTracker::Contains(b));

    // Get hands back the stored record, so its size, file, line and group are exactly the values
    // passed to Alloc for c.
    const MemoryTracker::MemoryBlock* record = MemoryTracker::Get(c);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->size, 30u);
    EXPECT_STREQ(record->file, "c.cpp");
    EXPECT_EQ(record->line, 3);
    EXPECT_EQ(record->groupId, ALLOCGROUP_TEXTURES);

    // Freeing the rest in any order brings both totals back to zero.
    MemoryTracker::Free(a, false);
    MemoryTracker::Free(c, false);
    MemoryTracker::Free(d, false);
    EXPECT_EQ(MemoryTracker::GetNumberOfObjects(), 0);
    EXPECT_EQ(MemoryTracker::GetAllocatedBytes(), 0);
}

TEST_F(MemoryTrackerTest, RecordsSharingAHomeStayFindable) {
    // Blocks are 32-byte aligned, so in a table of two slots every block has home 0.
    Start(2);
    // Both records compete for slot 0. Freeing a must not break the lookup of b, which has to stay
    // findable after a's record is removed.
    void* a = MemoryTracker::Alloc(8, "a", 1, ALLOCGROUP_DEFAULT, false);
    void* b = MemoryTracker::Alloc(8, "b", 2, ALLOCGROUP_DEFAULT, false);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(MemoryTracker::Contains(a));
    EXPECT_TRUE(MemoryTracker::Contains(b));
    MemoryTracker::Free(a, false);
    EXPECT_FALSE(MemoryTracker::Contains(a));
    EXPECT_TRUE(MemoryTracker::Contains(b));
    MemoryTracker::Free(b, false);
    EXPECT_EQ(MemoryTracker::GetNumberOfObjects(), 0);
}

// Four 16-byte blocks fill a four-slot table, and the full message is expected somewhere in the
// output of those four allocations.
TEST_F(MemoryTrackerTest, FullTableHandsBlocksOutUnrecorded) {
    Start(4);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.push_back(MemoryTracker::Alloc(16, "full", i, ALLOCGROUP_DEFAULT, false));
    }
    EXPECT_NE(Reports().find("MemoryTracker full!\n"), std::string::npos);
    // The probe never runs on a full table: the block comes back unrecorded.
    void* extra = MemoryTracker::Alloc(16, "extra", 9, ALLOCGROUP_DEFAULT, false);
    // The extra block is still handed out, but it has no record, so the object count stays at 4.
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(MemoryTracker::Contains(extra));
    EXPECT_EQ(MemoryTracker::GetNumberOfObjects(), 4);
    // Discards earlier output so the next check sees only what freeing the extra block printed.
    Reports();
    MemoryTracker::Free(extra, false);
    // Freeing an unrecorded block must not print the block listing that an unknown pointer
    // triggers. The memory must also leave both heaps.
    EXPECT_EQ(Reports().find("Allocated memory blocks"), std::string::npos);
    EXPECT_FALSE(GetHeap1()->Owns(extra) || GetHeap2()->Owns(extra));
    for (void* p : blocks) {
        MemoryTracker::Free(p, false);
    }
    EXPECT_EQ(MemoryTracker::GetNumberOfObjects(), 0);
}

// After the first full report, each of three rounds adds an unrecorded block, frees it, and frees
// and refills one slot. The table is full again three times, yet nothing more is listed and 3
// unrecorded allocations are counted.
TEST_F(MemoryTrackerTest, AFullTableIsListedOnceAndWhatWentUnrecordedIsCounted) {
    Start(4);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.push_back(MemoryTracker::Alloc(16, "full", i, ALLOCGROUP_DEFAULT, false));
    }
    Reports();
    // Near full, the table fills up again and again without listing itself.
    for (int round = 0; round < 3; ++round) {
        void* extra = MemoryTracker::Alloc(16, "extra", round, ALLOCGROUP_DEFAULT, false);
        MemoryTracker::Free(extra, false);
        // Freeing the last recorded block opens a slot, and the refill at once takes it back, so
        // the next round starts full again.
        MemoryTracker::Free(blocks.back(), false);
        blocks.back() = MemoryTracker::Alloc(16, "refill", round, ALLOCGROUP_DEFAULT, false);
    }
    EXPECT_EQ(Reports(), "");
    // ReportUnrecorded prints the unrecorded count together with the table size, 3 and 4 here.
    EXPECT_EQ(MemoryTracker::GetUnrecordedCount(), 3u);
    MemoryTracker::ReportUnrecorded();
    EXPECT_EQ(Reports(), "MemoryTracker: 3 allocations were not recorded (the table of 4 records was full)\n");
    for (void* p : blocks) {
        MemoryTracker::Free(p, false);
    }
}

// A pointer the tracker never handed out, here a local, makes Free print the whole listing with
// known.cpp(7) and one block. That pointer is left unfreed, and known stays recorded.
TEST_F(MemoryTrackerTest, UnknownPointerListsTheTrackerAndIsNotFreed) {
    Start(64);
    void* known = MemoryTracker::Alloc(16, "known.cpp", 7, ALLOCGROUP_DEFAULT, false);
    int local = 0;
    Reports();
    MemoryTracker::Free(&local, false);
    const std::string dump = Reports();
    EXPECT_NE(dump.find("===== Allocated memory blocks ==== \n"), std::string::npos);
    EXPECT_NE(dump.find("known.cpp(7)"), std::string::npos);
    EXPECT_NE(dump.find("Total blocks:    1 1\n"), std::string::npos);
    EXPECT_NE(dump.find("not freed"), std::string::npos);
    EXPECT_TRUE(MemoryTracker::Contains(known));
    MemoryTracker::Free(known, false);
}

// A request far larger than the host can serve returns null and prints the file and line that were
// passed in. No record is added.
TEST_F(MemoryTrackerTest, FailedAllocationIsReportedAndNotRecorded) {
    Start(64);
    void* huge = MemoryTracker::Alloc(0x7FFFFF00u, "huge.cpp", 12, ALLOCGROUP_DEFAULT, false);
    EXPECT_EQ(huge, nullptr);
    EXPECT_NE(Reports().find("Alloc - Couldn't allocate block: huge.cpp 12"), std::string::npos);
    EXPECT_EQ(MemoryTracker::GetNumberOfObjects(), 0);
}

// The listing keeps only the tail of a long path. The expected text starts at "ath/to/", so the
// front of the path is cut off.
TEST_F(MemoryTrackerTest, LongFileNamesAreShortenedInTheListing) {
    Start(64);
    void* p = MemoryTracker::Alloc(4, "a/very/long/path/to/some/source/file/Name.cpp", 5, ALLOCGROUP_DEFAULT, false);
    Reports();
    MemoryTracker::Dump();
    const std::string dump = Reports();
    EXPECT_NE(dump.find(") ath/to/some/source/file/Name.cpp(5)"), std::string::npos);
    MemoryTracker::Free(p, false);
}
