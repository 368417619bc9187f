/*
 * Tests Heap, an allocator that carves blocks out of a buffer it is given; each block starts with
 * a 4-byte tag whose masked bits hold the block length and whose USED_BIT marks it taken. The
 * fixture builds the heap inside its own 64-byte-aligned array, optionally shifted to make the
 * buffer misaligned, and reads statistics and console reports back out. The tests cover the
 * smallest block, alignment of pointers and lengths, merging of freed neighbours, when a leftover
 * is split off, running out, which free block is tried first, refusal of bad pointers, the dump
 * and the validity checks.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "ConsoleTest.h"
#include "Library/Platform/Heap.h"

namespace {

// The tag sits in the 4 bytes before the user pointer; masking drops the used bit and leaves the
// whole block length, tag included.
uint32_t BlockLength(void* userPointer) {
    uint32_t tag;
    std::memcpy(&tag, static_cast<unsigned char*>(userPointer) - 4, 4);
    return tag & Heap::LENGTH_MASK;
}

// A heap over its own buffer, aligned or deliberately not.
class HeapTest : public ConsoleTest {
protected:
    // Heap bytes handed to each heap; the array holds 64 more so a misaligned start still leaves
    // SIZE bytes in bounds.
    static constexpr int SIZE = 4096;

    // emplace rebuilds the heap in place, so the optional can be reused; misalign is the byte
    // offset from the aligned start of the array.
    Heap& Make(int alignment, int misalign = 0) {
        heap.emplace(memory.data() + misalign, SIZE, alignment, "Test");
        return *heap;
    }

    struct Stats {
        int used, freeBytes, biggest, minBiggest;
    };
    Stats Statistics() {
        Stats s{};
        heap->GetStatistics(s.used, s.freeBytes, s.biggest, s.minBiggest);
        return s;
    }

    // The 64-byte alignment makes misalign the exact distance from an aligned address, e.g. 3
    // leaves the buffer 3 bytes past a 32-byte boundary.
    alignas(64) std::array<unsigned char, SIZE + 64> memory{};
    std::optional<Heap> heap;
};

}  // namespace

TEST_F(HeapTest, FreshHeapIsOneFreeBlock) {
    Heap& h = Make(4);
    const Stats s = Statistics();
    EXPECT_EQ(s.used, 0);
    EXPECT_EQ(s.freeBytes, static_cast<int>(h.GetHeapSize()));
    EXPECT_EQ(s.biggest, static_cast<int>(h.GetHeapSize()));
    EXPECT_EQ(s.minBiggest, 0);
    EXPECT_NE(Reports().find("Create Heap Test:"), std::string::npos);
}

// A request of 0 and one of 1 both come back as 16-byte blocks, so 16 is the smallest block
// length.
TEST_F(HeapTest, TinyRequestsTakeSixteenBytes) {
    Heap& h = Make(4);
    void* a = h.Alloc(0);
    void* b = h.Alloc(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(BlockLength(a), 16u);
    EXPECT_EQ(BlockLength(b), 16u);
}

TEST_F(HeapTest, UnalignedBufferStillGivesAlignedPointers) {
    // With alignment 32 and a buffer 3 bytes off, the heap must pad past the misaligned start
    // before handing out any pointer.
    Heap& h = Make(32, 3);
    for (uint32_t size : {1u, 7u, 31u, 32u, 33u, 100u}) {
        void* p = h.Alloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u) << "size " << size;
        // Lengths are rounded too, so a 33-byte request takes a block that is a multiple of 32.
        EXPECT_EQ(BlockLength(p) % 32, 0u);
    }
}

TEST_F(HeapTest, FreeingMergesNeighbours) {
    Heap& h = Make(4);
    void* first = h.Alloc(100);
    void* second = h.Alloc(100);
    void* third = h.Alloc(100);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(Statistics().used, 3);

    h.Free(second);
    h.Free(first);
    // Blocks are cut from the free block's tail: third < second < first in
    // memory, so the freed first and second lie side by side as one block.
    Stats s = Statistics();
    EXPECT_EQ(s.used, 1);
    // 108 is the one block still used: 100 requested plus 8 bytes of block overhead, the same
    // overhead the total - 8 requests below assume.
    EXPECT_EQ(s.freeBytes, static_cast<int>(h.GetHeapSize()) - 108);
    int freeBlocks = 0;
    // Walks the buffer tag by tag, stepping by each block's length, until it reaches the end of
    // the heap.
    for (unsigned char* b = h.GetBuffer(); b < h.GetBuffer() + h.GetHeapSize();) {
        uint32_t tag;
        std::memcpy(&tag, b, 4);
        freeBlocks += (tag & Heap::USED_BIT) ? 0 : 1;
        b += tag & Heap::LENGTH_MASK;
    }
    EXPECT_EQ(freeBlocks, 2);  // the untouched front and the merged pair

    // Freeing third joins it to both free neighbours, so the heap is again one block of its full
    // size.
    h.Free(third);
    s = Statistics();
    EXPECT_EQ(s.used, 0);
    EXPECT_EQ(s.biggest, static_cast<int>(h.GetHeapSize()));
}

TEST_F(HeapTest, SmallLeftoverIsHandedOutWithTheBlock) {
    Heap& h = Make(4);
    const uint32_t total = h.GetHeapSize();
    // Leave exactly 16 bytes: the whole block is handed out.
    void* whole = h.Alloc(total - 8 - 16);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(BlockLength(whole), total);
    // Nothing is left, so even a 1-byte request fails.
    EXPECT_EQ(h.Alloc(1), nullptr);
    h.Free(whole);

    // Leave 32 bytes: the block splits and the tail is returned.
    void* tail = h.Alloc(total - 8 - 32);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(BlockLength(tail), total - 32);
    // The tail is cut from the end, so the returned block's tag starts right after the 32 free
    // bytes at the front of the buffer.
    EXPECT_EQ(static_cast<unsigned char*>(tail) - 4, h.GetBuffer() + 32);
    Stats s = Statistics();
    EXPECT_EQ(s.freeBytes, 32);
}

TEST_F(HeapTest, ExhaustedHeapAnswersNull) {
    Heap& h = Make(32);
    std::vector<void*> blocks;
    // Allocates until the heap answers null, however many 200-byte blocks fit.
    while (void* p = h.Alloc(200)) {
        blocks.push_back(p);
    }
    EXPECT_FALSE(blocks.empty());
    EXPECT_EQ(h.Alloc(200), nullptr);
    for (void* p : blocks) {
        h.Free(p);
    }
    // Freeing every block in allocation order still merges them back into one block the size of
    // the heap.
    EXPECT_EQ(Statistics().biggest, static_cast<int>(h.GetHeapSize()));
}

TEST_F(HeapTest, LastFreedBlockIsTriedFirst) {
    Heap& h = Make(4);
    void* a = h.Alloc(40);
    void* keep = h.Alloc(40);
    void* b = h.Alloc(40);
    (void)keep;
    h.Free(b);
    h.Free(a);  // not adjacent to b: becomes the head of the free list
    // Even though b is also free, the block freed last comes back first.
    EXPECT_EQ(h.Alloc(40), a);
}

TEST_F(HeapTest, ForeignPointersAreNotFreed) {
    Heap& h = Make(4);
    void* p = h.Alloc(64);
    int outside = 0;
    h.Free(&outside);
    // A pointer inside a valid block is refused as well as one outside the buffer.
    h.Free(static_cast<unsigned char*>(p) + 8);  // inside a block, not its start
    EXPECT_EQ(Statistics().used, 1);
    EXPECT_NE(Reports().find("refusing to free"), std::string::npos);
    h.Free(p);
    h.Free(p);  // twice: the second is refused, the heap stays whole
    EXPECT_EQ(Statistics().used, 0);
    EXPECT_EQ(Statistics().biggest, static_cast<int>(h.GetHeapSize()));
}

TEST_F(HeapTest, DumpListsBlocksAndStringData) {
    // DUMP_STRING_DATA makes Dump also print each block's contents as text.
    heap.emplace(memory.data(), 1024, 4, "Strings", Heap::DUMP_STRING_DATA);
    char* text = static_cast<char*>(heap->Alloc(8));
    std::memcpy(text, "hello", 6);
    // Drains earlier reports so the dump string holds only what Dump writes.
    Reports();
    heap->Dump();
    const std::string dump = Reports();
    EXPECT_NE(dump.find("Heap Stats Strings: Count: 1"), std::string::npos);
    EXPECT_NE(dump.find("Free Block:"), std::string::npos);
    EXPECT_NE(dump.find("Block U(1)"), std::string::npos);
    EXPECT_NE(dump.find("Text: hello"), std::string::npos);
    EXPECT_NE(dump.find("End\n============\n"), std::string::npos);
}

TEST_F(HeapTest, ValidityChecks) {
    Heap& h = Make(4);
    void* p = h.Alloc(10);
    EXPECT_TRUE(h.IsValidHeapPtr(p));
    EXPECT_TRUE(h.Owns(p));
    int outside = 0;
    Reports();
    EXPECT_FALSE(h.IsValidHeapPtr(&outside));
    // A failed validity check dumps the heap's statistics as a side effect.
    EXPECT_NE(Reports().find("Heap Stats"), std::string::npos);  // dumped
    // A heap made with only a name has no buffer: Check reports it and Alloc answers null.
    Heap empty("Empty");
    empty.Check();
    EXPECT_NE(Reports().find("Buffer is NULL!"), std::string::npos);
    EXPECT_EQ(empty.Alloc(4), nullptr);
}
