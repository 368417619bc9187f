/*
 * Routes every runtime allocation through a replaceable pair of hooks. The default pair is a
 * tracked allocator that puts a header in front of each user block and links it into a circular
 * list of live blocks. CallAllocate checks the 64-bit size before handing a 32-bit size to the
 * hook. BasicTrackedAllocate over-asks the OS heap so the user block can be rounded up.
 * BasicTrackedDeallocate finds the header in the list before unlinking it and returning the heap
 * block. The list sentinel and its count are shared file state that the tracked-allocation queries
 * read.
 */
#include "ModelRuntime/Memory.h"

#include <cstring>

#include "Console/OS.h"
#include "ModelRuntime/Log.h"

namespace rig {

namespace {

// Set statically, so allocations work before any SetAllocator call, and ResetAllocator restores
// exactly this pair.
allocate_callback* AllocateHook = BasicTrackedAllocate;
deallocate_callback* DeallocateHook = BasicTrackedDeallocate;

// The sentinel of the circular list of live blocks.
allocation_header LiveBlocks = {0, 0, nullptr, 0, nullptr, 0, &LiveBlocks, &LiveBlocks};
// Kept in step with the list: raised on each link and lowered on each unlink.
int32_t LiveBlockCount = 0;

uint32_t Swapped(uint32_t value) { return __builtin_bswap32(value); }
uint16_t Swapped(uint16_t value) { return __builtin_bswap16(value); }

// Whole units only; a tail shorter than a unit stays.
template <typename Unit>
void ReverseUnits(int64_t byteCount, void* memory) {
    unsigned char* bytes = static_cast<unsigned char*>(memory);
    // The test i + unit size <= byteCount drops the tail: for 10 bytes in 4-byte units, bytes 0–3
    // and 4–7 are swapped and bytes 8–9 stay as they were.
    for (int64_t i = 0; i + static_cast<int64_t>(sizeof(Unit)) <= byteCount; i += sizeof(Unit)) {
        Unit value;
        // Copied through a local rather than cast, so the memory needs no alignment.
        std::memcpy(&value, bytes + i, sizeof(Unit));
        value = Swapped(value);
        std::memcpy(bytes + i, &value, sizeof(Unit));
    }
}

bool NoRounding(int32_t alignment) { return alignment == 0 || alignment == 1 || alignment == -1; }

// The user block's address is a multiple of the alignment and of the header's
// own alignment, whatever the alignment asked for.
int64_t RoundingStep(int32_t alignment) {
    if (NoRounding(alignment)) {
        return alignof(allocation_header);
    }
    // Euclid's algorithm leaves a as the greatest common divisor of the alignment and the header
    // alignment, so the return is their least common multiple. With a header alignment of 8, an
    // alignment of 12 gives gcd 4 and a step of 12 / 4 * 8 = 24, and an alignment of 32 gives a
    // step of 32.
    int64_t a = alignment;
    int64_t b = alignof(allocation_header);
    while (b != 0) {
        const int64_t rest = a % b;
        a = b;
        b = rest;
    }
    return static_cast<int64_t>(alignment) / a * static_cast<int64_t>(alignof(allocation_header));
}

}  // namespace

void SetAllocator(allocate_callback* allocate, deallocate_callback* deallocate) {
    AllocateHook = allocate;
    DeallocateHook = deallocate;
}

void GetAllocator(allocate_callback*& allocate, deallocate_callback*& deallocate) {
    allocate = AllocateHook;
    deallocate = DeallocateHook;
}

void ResetAllocator() { SetAllocator(BasicTrackedAllocate, BasicTrackedDeallocate); }

void* CallAllocate(const char* sourceFile, int32_t sourceLine, int32_t alignment, int64_t size) {
    // Checked before narrowing, because the hooks take an int32 size and a larger value would be
    // cut.
    if (size < 0 || size > INT32_MAX) {
        RIG_ERROR(MemoryLogMessage, "Unable to allocate %" PRId64 " bytes (%" PRId64 " requested by %s:%d).", size,
                  size, sourceFile ? sourceFile : "", static_cast<int>(sourceLine));
        return nullptr;
    }
    // With no allocate hook installed, the result is null and nothing is logged.
    return AllocateHook ? AllocateHook(sourceFile, sourceLine, alignment, static_cast<int32_t>(size)) : nullptr;
}

void CallDeallocate(const char* sourceFile, int32_t sourceLine, void* memory) {
    if (DeallocateHook) {
        DeallocateHook(sourceFile, sourceLine, memory);
    }
}

void* PlatformAllocate(uint32_t size) { return OSAllocFromHeap(__OSCurrHeap, size); }

void PlatformDeallocate(void* memory) { OSFreeToHeap(__OSCurrHeap, memory); }

void* BasicTrackedAllocate(const char* sourceFile, int32_t sourceLine, int32_t alignment, int32_t size) {
    // Checked in 64 bits: a huge size fails here instead of wrapping.
    const int64_t step = alignment >= -1 ? RoundingStep(alignment) : 1;
    // Room for the header plus the worst-case rounding: size 100 with step 32 asks for 100 + 31 +
    // 64 = 195 bytes, since the user block starts at most 31 bytes past the first address after a
    // header.
    const int64_t request = static_cast<int64_t>(size) + step - 1 + static_cast<int64_t>(sizeof(allocation_header));
    void* platformBlock = nullptr;
    // An alignment below -1 is refused here; step was set to 1 for it only so the request could
    // still be computed for the log message.
    if (size >= 0 && alignment >= -1 && request <= UINT32_MAX) {
        platformBlock = PlatformAllocate(static_cast<uint32_t>(request));
    }
    if (!platformBlock) {
        RIG_ERROR(MemoryLogMessage, "Unable to allocate %" PRId64 " bytes (%d requested by %s:%d).", request,
                  static_cast<int>(size), sourceFile ? sourceFile : "", static_cast<int>(sourceLine));
        return nullptr;
    }
    uintptr_t user = reinterpret_cast<uintptr_t>(platformBlock) + sizeof(allocation_header);
    // Rounds up to a multiple of step. The header goes directly below and stays inside the heap
    // block, because user never falls below the heap block plus one header.
    user = (user + static_cast<uintptr_t>(step) - 1) / static_cast<uintptr_t>(step) * static_cast<uintptr_t>(step);
    allocation_header* header = reinterpret_cast<allocation_header*>(user) - 1;
    header->MagicValue = ALLOCATION_MAGIC_VALUE;
    header->Size = static_cast<uintptr_t>(size);
    // The heap block's own address is kept because, once rounding moves user upward, the header
    // need not sit at the block's start.
    header->PlatformBlock = platformBlock;
    header->PlatformBlockSize = static_cast<uintptr_t>(request);
    header->SourceFile = sourceFile;
    header->SourceLine = sourceLine;
    // Inserted right after the sentinel, so the newest block comes first in the list.
    header->Next = LiveBlocks.Next;
    header->Previous = &LiveBlocks;
    LiveBlocks.Next->Previous = header;
    LiveBlocks.Next = header;
    ++LiveBlockCount;
    return reinterpret_cast<void*>(user);
}

void BasicTrackedDeallocate(const char* sourceFile, int32_t sourceLine, void* memory) {
    if (!memory) {
        return;
    }
    // The block is looked up in the live list before its header is read, so
    // a block freed twice or never ours is refused without touching memory
    // that is no longer (or never was) a header.
    const allocation_header* wanted = reinterpret_cast<const allocation_header*>(memory) - 1;
    // A linear walk over every live block.
    allocation_header* header = LiveBlocks.Next;
    while (header != &LiveBlocks && header != wanted) {
        header = header->Next;
    }
    if (header == &LiveBlocks || header->MagicValue != ALLOCATION_MAGIC_VALUE || header->Size == ALLOCATION_FREED) {
        RIG_ERROR(MemoryLogMessage, "%s:%d Attempted to free 0x%" PRIxPTR ", which was not allocated by this allocator.",
                  sourceFile ? sourceFile : "", static_cast<int>(sourceLine), reinterpret_cast<uintptr_t>(memory));
        return;
    }
    // Marked before unlinking, so the header no longer reads as live.
    header->Size = ALLOCATION_FREED;
    header->Previous->Next = header->Next;
    header->Next->Previous = header->Previous;
    --LiveBlockCount;
    PlatformDeallocate(header->PlatformBlock);
}

int32_t GetTrackedAllocationCount() { return LiveBlockCount; }

const allocation_header* GetTrackedAllocation(int32_t index) {
    const allocation_header* header = LiveBlocks.Next;
    // Index 0 is the newest block; the walk stops at the sentinel when index runs past the end.
    for (; header != &LiveBlocks && index > 0; --index) {
        header = header->Next;
    }
    // A negative index skips the loop and reaches here with index < 0, which gives null.
    return header == &LiveBlocks || index < 0 ? nullptr : header;
}

void SetUInt8(int64_t count, uint8_t value, void* memory) {
    if (count > 0) {
        std::memset(memory, value, static_cast<size_t>(count));
    }
}

void SetPtrNULL(int64_t count, void* memory) {
    void* const null = nullptr;
    unsigned char* bytes = static_cast<unsigned char*>(memory);
    for (int64_t i = 0; i < count; ++i) {
        // count is a number of pointers, not bytes: count 3 writes 3 * sizeof(void*) bytes, each
        // pointer copied bytewise so the target may be unaligned.
        std::memcpy(bytes + i * static_cast<int64_t>(sizeof(void*)), &null, sizeof(void*));
    }
}

bool Compare(int64_t count, const void* a, const void* b) {
    // A non-positive count compares nothing and reports equal, so memcmp never receives it.
    return count <= 0 || std::memcmp(a, b, static_cast<size_t>(count)) == 0;
}

void Reverse32(int64_t byteCount, void* memory) { ReverseUnits<uint32_t>(byteCount, memory); }

void Reverse16(int64_t byteCount, void* memory) { ReverseUnits<uint16_t>(byteCount, memory); }

}  // namespace rig
