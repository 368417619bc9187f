#pragma once
// A boundary-tag heap with first-fit allocation over one fixed block of memory.

#include <cstdint>

#include "Library/Base/Uncopyable.h"

class Heap : public Uncopyable {
public:
    enum DumpType {
        DUMP_NO_CONTENT = 0,
        DUMP_HEX_DATA = 1,
        DUMP_STRING_DATA = 2,
    };

    // Bit 31 marks a used block, bits 0-30 hold its length including both tags.
    typedef uint32_t BlockTag;
    struct UsedBlock {
        BlockTag tag;
    };
    // The free list lives inside the free blocks. Its links are 32-bit offsets
    // from the heap's start, so a free block fits in 16 bytes on any host.
    struct FreeBlock {
        BlockTag tag;
        uint32_t next;
        uint32_t prev;
    };

    static constexpr uint32_t USED_BIT = 0x80000000u;
    static constexpr uint32_t LENGTH_MASK = 0x7FFFFFFFu;
    static constexpr uint32_t TAG_OVERHEAD = 8;     // start and end tag
    static constexpr uint32_t MIN_ALLOC = 8;        // smaller requests count as 8
    static constexpr uint32_t MIN_SPLIT_REST = 17;  // smaller leftovers are handed out with the block

    explicit Heap(const char* name);
    Heap(unsigned char* buffer, int size, int alignment, const char* name, DumpType dump = DUMP_NO_CONTENT);

    void Init(unsigned char* buffer, uint32_t size, int alignment);
    void* Alloc(uint32_t size);
    void Free(void* pointer);

    void GetStatistics(int& usedBlocks, int& freeBytes, int& biggestFree, int& minBiggestOut) const;
    void DumpStatistics() const;
    void Dump() const;
    bool IsValidHeapPtr(void* pointer) const;
    void Check() const;

    // True when the pointer is the user pointer of a used block of this heap.
    bool Owns(const void* pointer) const;

    const char* GetName() const { return name; }
    int GetAlignment() const { return alignment; }
    uint32_t GetHeapSize() const { return heapSize; }
    unsigned char* GetBuffer() const { return buffer; }

    BlockTag* GetPrev(BlockTag* block) const;
    BlockTag* GetNext(BlockTag* block) const;
    static void SetBoundary(void* block, uint32_t used, uint32_t length);
    void AddFreeList(FreeBlock* block);
    void RemoveFreeList(FreeBlock* block);
    void* FindFirst(uint32_t size);

private:
    FreeBlock* BlockAt(uint32_t offset) const;
    uint32_t OffsetOf(const void* block) const;
    bool Contains(const void* address) const;

    DumpType dump = DUMP_NO_CONTENT;
    unsigned char* buffer = nullptr;
    uint32_t heapSize = 0;
    FreeBlock* freeList = nullptr;
    int alignment = 4;
    uint32_t minBiggest = 0;
    const char* name;
};
