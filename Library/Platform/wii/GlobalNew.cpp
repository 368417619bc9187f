// The program's global allocation functions: every new is recorded by the
// memory tracker and served from the console heaps. Linked into the program
// only; unit tests keep the host allocator so the sanitizers see their memory.

#include <cstdlib>
#include <new>

#include "Console/OS.h"
#include "Library/Platform/MemoryTracker.h"
#include "Library/Platform/Platform.h"

namespace {

// Answers null for sizes above 0xFFFFFF00, so the cast to 32 bits below never cuts a size short,
// and whenever the tracker itself answers null. Otherwise the tracker serves the block and records
// the file, line, group and array form with it.
void* Allocate(size_t size, const char* file, int line, AllocGroup group, bool isArray) {
    if (size > 0xFFFFFF00u) {
        return nullptr;
    }
    return MemoryTracker::Alloc(static_cast<uint32_t>(size), file, static_cast<uint32_t>(line), group, isArray);
}

// operator new never answers null: running on without the memory is impossible.
void* AllocateOrStop(size_t size, const char* file, int line, AllocGroup group, bool isArray) {
    void* pointer = Allocate(size, file, line, group, isArray);
    if (!pointer) {
        StopOutOfMemory(size, file);
    }
    return pointer;
}

// Alignments above the heaps' 32 bytes are served by the host.
bool NeedsHostAlignment(std::align_val_t alignment) { return static_cast<size_t>(alignment) > 32; }

// At 32 bytes or less the heaps already align, so the block goes through the tracker like a plain
// new. Above that, `std::aligned_alloc` wants a size that is a whole multiple of the alignment:
// 100 bytes at 64 rounds to (100 + 63) / 64 * 64 = 128.
void* AllocateAligned(size_t size, std::align_val_t alignment, bool isArray) {
    if (!NeedsHostAlignment(alignment)) {
        return AllocateOrStop(size, "Unknown", 0, ALLOCGROUP_STL, isArray);
    }
    const size_t align = static_cast<size_t>(alignment);
    void* pointer = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (!pointer) {
        StopOutOfMemory(size, "an over-aligned block");
    }
    return pointer;
}

// The alignment decides the allocator, so it must be the one the block was allocated with.
// Otherwise a host block would reach the tracker, or a tracker block would reach `std::free`.
void FreeAligned(void* pointer, std::align_val_t alignment, bool isArray) {
    if (NeedsHostAlignment(alignment)) {
        std::free(pointer);
    } else {
        MemoryTracker::Free(pointer, isArray);
    }
}

}  // namespace

void* operator new(size_t size) { return AllocateOrStop(size, "Unknown", 0, ALLOCGROUP_STL, false); }
void* operator new[](size_t size) { return AllocateOrStop(size, "Unknown", 0, ALLOCGROUP_STL, true); }
// The nothrow forms answer null instead of stopping when the tracker has no memory or the size is
// over the limit.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, "Unknown", 0, ALLOCGROUP_STL, false);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, "Unknown", 0, ALLOCGROUP_STL, true);
}
void* operator new(size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment, false); }
void* operator new[](size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment, true); }

// These forms record the caller's file and line, and they take the group that is current at the
// call instead of the STL group.
void* operator new(size_t size, const char* file, int line) {
    return AllocateOrStop(size, file, line, GetCurrentAllocGroup(), false);
}
void* operator new[](size_t size, const char* file, int line) {
    return AllocateOrStop(size, file, line, GetCurrentAllocGroup(), true);
}

void operator delete(void* pointer) noexcept { MemoryTracker::Free(pointer, false); }
void operator delete[](void* pointer) noexcept { MemoryTracker::Free(pointer, true); }
// The sized forms ignore the size, since the tracker finds the block from the pointer alone.
void operator delete(void* pointer, size_t) noexcept { MemoryTracker::Free(pointer, false); }
void operator delete[](void* pointer, size_t) noexcept { MemoryTracker::Free(pointer, true); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { MemoryTracker::Free(pointer, false); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { MemoryTracker::Free(pointer, true); }
void operator delete(void* pointer, std::align_val_t alignment) noexcept { FreeAligned(pointer, alignment, false); }
void operator delete[](void* pointer, std::align_val_t alignment) noexcept { FreeAligned(pointer, alignment, true); }
void operator delete(void* pointer, size_t, std::align_val_t alignment) noexcept {
    FreeAligned(pointer, alignment, false);
}
void operator delete[](void* pointer, size_t, std::align_val_t alignment) noexcept {
    FreeAligned(pointer, alignment, true);
}
// The language calls these only when a constructor throws inside a file-and-line new. They free
// the block through the tracker like the plain forms.
void operator delete(void* pointer, const char*, int) noexcept { MemoryTracker::Free(pointer, false); }
void operator delete[](void* pointer, const char*, int) noexcept { MemoryTracker::Free(pointer, true); }
