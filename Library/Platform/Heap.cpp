/*
 * Manages memory handed in by the caller as a first-fit heap with boundary tags. Every block
 * starts and ends with the same 32-bit tag holding its length and a used bit, so Free can reach
 * both neighbours and merge with free ones without searching. Free blocks also form a circular
 * doubly linked list whose links are byte offsets from the buffer, kept after the start tag, with
 * freeList as its head. Alloc carves from the first free block that fits, and Free accepts only a
 * used block of this heap. The statistics, Dump and Check walk the same tags to report.
 */
#include "Library/Platform/Heap.h"

#include <cstring>

#include "Console/OS.h"

namespace {

// Tags and links are read and written by copying bytes, so the code never treats heap bytes as a
// typed uint32_t object.
uint32_t LoadWord(const unsigned char* address) {
    uint32_t value;
    std::memcpy(&value, address, sizeof(value));
    return value;
}

void StoreWord(unsigned char* address, uint32_t value) { std::memcpy(address, &value, sizeof(value)); }

// Drops const so the helpers below can take the const block pointers that Dump and Check walk
// with.
unsigned char* Bytes(const void* address) { return static_cast<unsigned char*>(const_cast<void*>(address)); }

uint32_t TagLength(uint32_t tag) { return tag & Heap::LENGTH_MASK; }
bool TagUsed(uint32_t tag) { return (tag & Heap::USED_BIT) != 0; }

// Free-list links sit after the start tag of a free block.
constexpr size_t NEXT_OFFSET = 4;
// The front link sits at +4 and the back link at +8, so a free block needs room for both plus its
// end tag.
constexpr size_t PREV_OFFSET = 8;

}  // namespace

Heap::Heap(const char* heapName) : name(heapName) {}

// A negative size becomes 0, which Init turns into an empty heap with no buffer and no free list.
Heap::Heap(unsigned char* memory, int size, int heapAlignment, const char* heapName, DumpType dumpType)
    : dump(dumpType), name(heapName) {
    Init(memory, size > 0 ? static_cast<uint32_t>(size) : 0, heapAlignment);
}

void Heap::Init(unsigned char* memory, uint32_t size, int heapAlignment) {
    OSReport("Create Heap %s: %p - %d\n", name, static_cast<void*>(memory), static_cast<int>(size));
    // The alignment must be a power of two so that mask arithmetic works, and at least 4 so that a
    // tag fits before each payload.
    if (heapAlignment < 4 || (heapAlignment & (heapAlignment - 1)) != 0) {
        OSReport("Heap %s: alignment %d is not a power of two of at least 4, using 4\n", name, heapAlignment);
        heapAlignment = 4;
    }
    alignment = heapAlignment;
    // These are cleared before the early returns, so memory that is null or too small leaves a
    // heap where Alloc returns null.
    buffer = nullptr;
    heapSize = 0;
    freeList = nullptr;
    if (!memory) {
        return;
    }
    const uintptr_t begin = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t end = begin + size;
    const uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    // The first block starts 4 bytes before an aligned address, so its payload after the start tag
    // is aligned. With begin 0x1002 and alignment 8: (0x1006 + 7) & ~7 = 0x1008, and the block
    // starts at 0x1004.
    const uintptr_t firstAligned = (begin + 4 + mask) & ~mask;
    const uintptr_t start = firstAligned - 4;
    if (start >= end) {
        return;
    }
    uint64_t available = static_cast<uint64_t>(end - start);
    // The length has to fit in the tag's length bits, so larger memory is capped and the rest goes
    // unused.
    if (available > LENGTH_MASK) {
        available = LENGTH_MASK;
    }
    // Rounding down to the alignment keeps every block length a multiple of it, which keeps every
    // later block's payload aligned.
    const uint32_t length = static_cast<uint32_t>(available) & ~static_cast<uint32_t>(mask);
    if (length < sizeof(FreeBlock) + 4) {
        return;
    }
    buffer = memory + (start - begin);
    heapSize = length;
    SetBoundary(buffer, 0, heapSize);
    FreeBlock* block = reinterpret_cast<FreeBlock*>(buffer);
    // Offset 0 is this block itself, so the single free block links to itself in both directions.
    StoreWord(buffer + NEXT_OFFSET, 0);
    StoreWord(buffer + PREV_OFFSET, 0);
    freeList = block;
}

Heap::FreeBlock* Heap::BlockAt(uint32_t offset) const { return reinterpret_cast<FreeBlock*>(buffer + offset); }

uint32_t Heap::OffsetOf(const void* block) const { return static_cast<uint32_t>(Bytes(block) - buffer); }

bool Heap::Contains(const void* address) const {
    const unsigned char* p = static_cast<const unsigned char*>(address);
    return buffer && p >= buffer && p < buffer + heapSize;
}

void Heap::SetBoundary(void* block, uint32_t used, uint32_t length) {
    const uint32_t tag = (used ? USED_BIT : 0u) | (length & LENGTH_MASK);
    StoreWord(Bytes(block), tag);
    StoreWord(Bytes(block) + length - 4, tag);
}

Heap::BlockTag* Heap::GetPrev(BlockTag* block) const {
    unsigned char* start = Bytes(block);
    if (start <= buffer) {
        return nullptr;
    }
    const uint32_t previousLength = TagLength(LoadWord(start - 4));
    // A zero or oversized length in the word before the block means there is no readable previous
    // block, so null is returned instead of a pointer outside the buffer.
    if (previousLength == 0 || previousLength > static_cast<uint32_t>(start - buffer)) {
        return nullptr;
    }
    return reinterpret_cast<BlockTag*>(start - previousLength);
}

Heap::BlockTag* Heap::GetNext(BlockTag* block) const {
    unsigned char* start = Bytes(block);
    unsigned char* next = start + TagLength(LoadWord(start));
    if (next >= buffer + heapSize) {
        return nullptr;
    }
    return reinterpret_cast<BlockTag*>(next);
}

void Heap::AddFreeList(FreeBlock* block) {
    unsigned char* start = Bytes(block);
    const uint32_t offset = OffsetOf(block);
    // In an empty list the block links to itself. Otherwise it goes in between the tail and the
    // old head, and becoming the head makes it first in the list.
    if (!freeList) {
        StoreWord(start + NEXT_OFFSET, offset);
        StoreWord(start + PREV_OFFSET, offset);
    } else {
        unsigned char* head = Bytes(freeList);
        const uint32_t headOffset = OffsetOf(freeList);
        const uint32_t tailOffset = LoadWord(head + PREV_OFFSET);
        unsigned char* tail = buffer + tailOffset;
        StoreWord(start + NEXT_OFFSET, headOffset);
        StoreWord(start + PREV_OFFSET, tailOffset);
        StoreWord(tail + NEXT_OFFSET, offset);
        StoreWord(head + PREV_OFFSET, offset);
    }
    freeList = block;
}

void Heap::RemoveFreeList(FreeBlock* block) {
    unsigned char* start = Bytes(block);
    const uint32_t offset = OffsetOf(block);
    const uint32_t nextOffset = LoadWord(start + NEXT_OFFSET);
    const uint32_t prevOffset = LoadWord(start + PREV_OFFSET);
    // A block whose next link is itself is the only entry, so removing it empties the list.
    if (nextOffset == offset) {
        freeList = nullptr;
        return;
    }
    StoreWord(buffer + prevOffset + NEXT_OFFSET, nextOffset);
    StoreWord(buffer + nextOffset + PREV_OFFSET, prevOffset);
    // Moving the head on when it is removed keeps freeList pointing at a block that is still free.
    if (freeList == block) {
        freeList = BlockAt(nextOffset);
    }
}

void* Heap::FindFirst(uint32_t size) {
    if (!freeList) {
        return nullptr;
    }
    // The sum is taken in 64 bits so that a size near 4 GB cannot wrap round and look small.
    const uint64_t withTags = static_cast<uint64_t>(size) + TAG_OVERHEAD;
    const uint64_t mask = static_cast<uint64_t>(alignment) - 1;
    FreeBlock* block = freeList;
    do {
        unsigned char* start = Bytes(block);
        const uint32_t length = TagLength(LoadWord(start));
        if (length >= withTags) {
            // Both length and the alignment are such that rounding withTags up cannot pass length
            // when length is a multiple of the alignment, so rest never underflows.
            const uint32_t needed = static_cast<uint32_t>((withTags + mask) & ~mask);
            const uint32_t rest = length - needed;
            // A remainder too small to be worth keeping goes out with the block, which then leaves
            // the free list entirely.
            if (rest < MIN_SPLIT_REST) {
                RemoveFreeList(block);
                SetBoundary(start, 1, length);
                return start + 4;
            }
            // The front stays free in its place in the list; the tail is handed out.
            SetBoundary(start, 0, rest);
            // The used tail starts rest bytes in, itself a multiple of the alignment, so its
            // payload after the tag stays aligned.
            unsigned char* used = start + rest;
            SetBoundary(used, 1, needed);
            return used + 4;
        }
        block = BlockAt(LoadWord(start + NEXT_OFFSET));
    } while (block != freeList);
    return nullptr;
}

void* Heap::Alloc(uint32_t size) {
    // Small requests are raised to MIN_ALLOC before the search. A null return means no free block
    // was large enough.
    if (size < MIN_ALLOC) {
        size = MIN_ALLOC;
    }
    return FindFirst(size);
}

bool Heap::Owns(const void* pointer) const {
    if (!pointer || !buffer) {
        return false;
    }
    const unsigned char* p = static_cast<const unsigned char*>(pointer);
    // A payload pointer must have its start tag 4 bytes before it inside the buffer. Any other
    // address, including one inside a block, fails the tag checks that follow.
    if (p < buffer + 4 || p >= buffer + heapSize) {
        return false;
    }
    const unsigned char* start = p - 4;
    const uint32_t tag = LoadWord(start);
    const uint32_t length = TagLength(tag);
    if (!TagUsed(tag) || length < 16 || length > static_cast<uint32_t>(buffer + heapSize - start)) {
        return false;
    }
    // The end tag must repeat the start tag exactly, which rejects pointers that land on data that
    // only looks like a tag.
    return LoadWord(start + length - 4) == tag;
}

void Heap::Free(void* pointer) {
    if (!pointer) {
        return;
    }
    if (!Owns(pointer)) {
        OSReport("***ERROR: Heap %s: refusing to free %p, not a used block of this heap\n", name, pointer);
        return;
    }
    unsigned char* block = Bytes(pointer) - 4;
    uint32_t length = TagLength(LoadWord(block));

    unsigned char* merged = block;
    uint32_t mergedLength = length;
    BlockTag* previous = GetPrev(reinterpret_cast<BlockTag*>(block));
    // A free previous block is already in the list, so it only grows to take this block in.
    // Otherwise this block is added to the list on its own.
    if (previous && !TagUsed(LoadWord(Bytes(previous)))) {
        merged = Bytes(previous);
        mergedLength = TagLength(LoadWord(merged)) + length;
        SetBoundary(merged, 0, mergedLength);
    } else {
        SetBoundary(block, 0, length);
        AddFreeList(reinterpret_cast<FreeBlock*>(block));
    }

    unsigned char* next = merged + mergedLength;
    if (next < buffer + heapSize) {
        const uint32_t nextTag = LoadWord(next);
        // The free next block is unlinked before it is absorbed, since its start tag is no longer
        // a block start after the merge.
        if (!TagUsed(nextTag)) {
            RemoveFreeList(reinterpret_cast<FreeBlock*>(next));
            mergedLength += TagLength(nextTag);
            SetBoundary(merged, 0, mergedLength);
        }
    }
}

void Heap::GetStatistics(int& usedBlocks, int& freeBytes, int& biggestFree, int& minBiggestOut) const {
    usedBlocks = 0;
    freeBytes = 0;
    biggestFree = 0;
    minBiggestOut = static_cast<int>(minBiggest);
    if (!buffer) {
        return;
    }
    for (unsigned char* block = buffer; block < buffer + heapSize;) {
        const uint32_t tag = LoadWord(block);
        const uint32_t length = TagLength(tag);
        // A zero length would never move the walk forward, so it stops the walk.
        if (length == 0) {
            break;
        }
        if (TagUsed(tag)) {
            ++usedBlocks;
        } else {
            freeBytes += static_cast<int>(length);
            if (static_cast<int>(length) > biggestFree) {
                biggestFree = static_cast<int>(length);
            }
        }
        block += length;
    }
}

void Heap::DumpStatistics() const {
    int used = 0;
    int freeBytes = 0;
    int biggest = 0;
    int minimum = 0;
    GetStatistics(used, freeBytes, biggest, minimum);
    // Sizes are printed in whole kilobytes by integer division, so anything under 1024 bytes shows
    // as 0.
    OSReport("Heap Stats %s: Count: %d - Total: %d kb - Biggest: %d kb - MinBiggest: %d kb\n", name, used,
             freeBytes / 1024, biggest / 1024, minimum / 1024);
}

void Heap::Dump() const {
    DumpStatistics();
    OSReport("\nFreeList:\n");
    OSReport("==========\n");
    if (freeList) {
        const FreeBlock* block = freeList;
        do {
            unsigned char* start = Bytes(block);
            const uint32_t length = TagLength(LoadWord(start));
            FreeBlock* next = BlockAt(LoadWord(start + NEXT_OFFSET));
            FreeBlock* prev = BlockAt(LoadWord(start + PREV_OFFSET));
            OSReport("Free Block: %p-%p (%d) Next: %p Prev: %p\n", static_cast<void*>(start),
                     static_cast<void*>(start + length), static_cast<int>(length), static_cast<void*>(next),
                     static_cast<void*>(prev));
            block = next;
        } while (block != freeList);
    }
    OSReport("\nHeap:\n");
    OSReport("=====\n");
    for (unsigned char* block = buffer; buffer && block < buffer + heapSize;) {
        const uint32_t tag = LoadWord(block);
        const uint32_t length = TagLength(tag);
        if (length == 0) {
            break;
        }
        OSReport("Block U(%d) | %p-%p (%d)\n", TagUsed(tag) ? 1 : 0, static_cast<void*>(block),
                 static_cast<void*>(block + length), static_cast<int>(length));
        if (TagUsed(tag) && dump == DUMP_STRING_DATA) {
            // The text may fill its block: print at most the block's data.
            const int dataLength = static_cast<int>(length) - 8;
            OSReport("Text: %.*s\n", dataLength, reinterpret_cast<const char*>(block + 4));
        } else if (TagUsed(tag) && dump == DUMP_HEX_DATA) {
            const uint32_t shown = length - 8 < 32 ? length - 8 : 32;
            for (uint32_t i = 0; i < shown; ++i) {
                OSReport("%02x ", block[4 + i]);
            }
            OSReport("\n");
        }
        block += length;
    }
    OSReport("End\n");
    OSReport("============\n");
}

bool Heap::IsValidHeapPtr(void* pointer) const {
    const unsigned char* p = static_cast<const unsigned char*>(pointer);
    // Unlike Contains, the end address of the buffer also counts here, and a failed check dumps
    // the whole heap first.
    const bool valid = buffer && p >= buffer && p <= buffer + heapSize;
    if (!valid) {
        Dump();
    }
    return valid;
}

void Heap::Check() const {
    if (!freeList) {
        OSReport("FreeList is NULL!\n");
    }
    if (!buffer) {
        OSReport("Buffer is NULL!\n");
        return;
    }
    // Walk the blocks and the free list; a broken tag ends the walk with a report.
    for (unsigned char* block = buffer; block < buffer + heapSize;) {
        const uint32_t tag = LoadWord(block);
        const uint32_t length = TagLength(tag);
        if (length == 0 || block + length > buffer + heapSize || LoadWord(block + length - 4) != tag) {
            OSReport("Heap %s: broken block at %p\n", name, static_cast<void*>(block));
            return;
        }
        block += length;
    }
    if (freeList) {
        const FreeBlock* block = freeList;
        uint32_t steps = 0;
        do {
            unsigned char* start = Bytes(block);
            // The step limit stops a list whose links loop without coming back to the head. Each
            // block is at least 16 bytes, so the heap cannot hold more entries than that.
            if (!Contains(start) || TagUsed(LoadWord(start)) || ++steps > heapSize / 16) {
                OSReport("Heap %s: broken free list at %p\n", name, static_cast<void*>(start));
                return;
            }
            block = BlockAt(LoadWord(start + NEXT_OFFSET));
        } while (block != freeList);
    }
}
