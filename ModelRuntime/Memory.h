#pragma once
// Every allocation of the runtime goes through one pair of hooks that the host
// may replace. The default pair is a tracked allocator over the console's
// current OS heap that keeps a list of live blocks. Also the byte helpers.

#include <cstdint>

namespace rig {

// An alignment of 0, 1 or -1 (0xFFFFFFFF) asks for no rounding.
typedef void* allocate_callback(const char* sourceFile, int32_t sourceLine, int32_t alignment, int32_t size);
typedef void deallocate_callback(const char* sourceFile, int32_t sourceLine, void* memory);

void SetAllocator(allocate_callback* allocate, deallocate_callback* deallocate);
void GetAllocator(allocate_callback*& allocate, deallocate_callback*& deallocate);
// Back to the tracked default allocator.
void ResetAllocator();

// Through the installed hooks. A size outside [0, INT32_MAX] (a count times a
// unit size gone too large) logs the Memory error and gives null.
void* CallAllocate(const char* sourceFile, int32_t sourceLine, int32_t alignment, int64_t size);
void CallDeallocate(const char* sourceFile, int32_t sourceLine, void* memory);

// The console's current OS heap.
void* PlatformAllocate(uint32_t size);
void PlatformDeallocate(void* memory);

// The header in front of every block of the default allocator: eight
// pointer-sized words.
struct allocation_header {
    uintptr_t MagicValue;         // ALLOCATION_MAGIC_VALUE
    uintptr_t Size;               // requested; ALLOCATION_FREED once freed
    void* PlatformBlock;          // what the heap handed out
    uintptr_t PlatformBlockSize;  // what was asked of the heap
    const char* SourceFile;
    intptr_t SourceLine;
    allocation_header* Next;      // the circular list of live blocks
    allocation_header* Previous;
};
static_assert(sizeof(allocation_header) == 64 && sizeof(allocation_header) % 16 == 0);

constexpr uintptr_t ALLOCATION_MAGIC_VALUE = 0xCA5ECA5Eu;
constexpr uintptr_t ALLOCATION_FREED = 0xFFFFFFFFu;

void* BasicTrackedAllocate(const char* sourceFile, int32_t sourceLine, int32_t alignment, int32_t size);
void BasicTrackedDeallocate(const char* sourceFile, int32_t sourceLine, void* memory);
// Live blocks of the default allocator, and the header of each in turn
// (newest first; null past the last).
int32_t GetTrackedAllocationCount();
const allocation_header* GetTrackedAllocation(int32_t index);

// Byte helpers. Memory may be unaligned.
void SetUInt8(int64_t count, uint8_t value, void* memory);
void SetPtrNULL(int64_t count, void* memory);
bool Compare(int64_t count, const void* a, const void* b);
void Reverse32(int64_t byteCount, void* memory);  // byteCount / 4 words
void Reverse16(int64_t byteCount, void* memory);  // byteCount / 2 values

}  // namespace rig

#define RIG_ALLOCATE(alignment, size) ::rig::CallAllocate(__FILE_NAME__, __LINE__, alignment, size)
#define RIG_DEALLOCATE(memory) ::rig::CallDeallocate(__FILE_NAME__, __LINE__, memory)
