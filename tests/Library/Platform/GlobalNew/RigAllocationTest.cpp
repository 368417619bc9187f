/*
 * Checks that blocks the model runtime gets through RIG_ALLOCATE land in the program's own heaps
 * and tracker. The runtime keeps the tracked block's address in the pointer-sized word just before
 * the pointer it hands out, so the test reads that word to find the tracker's record and the
 * owning heap. The singletons and runtime state are reset at the end so later tests start from
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Library/Base/Singleton.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Platform/Heap.h"
#include "Library/Platform/MemoryTracker.h"
#include "Library/Platform/Platform.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"

// The model runtime's blocks, through the host's allocation hook, are the
// program's own: booked under "Rig" and placed by the current heap hint.
TEST(RigAllocationTest, RuntimeBlocksAreBookedUnderTheRigGroup) {
    Rig::Instance()->Init();
    EXPECT_STREQ(GetAllocGroupName(ALLOCGROUP_RIG), "Rig");
    const int objects = MemoryTracker::GetAllocatedObjects(ALLOCGROUP_RIG);
    void* block = RIG_ALLOCATE(32, 1000);
    ASSERT_NE(block, nullptr);
    void* raw = nullptr;
    // memcpy reads the stored address without assuming the word before the user pointer is aligned
    // for a pointer load.
    std::memcpy(&raw, static_cast<char*>(block) - sizeof(void*), sizeof(raw));
    ASSERT_NE(MemoryTracker::Get(raw), nullptr);
    EXPECT_STREQ(MemoryTracker::Get(raw)->file, "RigAllocationTest.cpp");
    EXPECT_EQ(MemoryTracker::GetAllocatedObjects(ALLOCGROUP_RIG), objects + 1);
    // The booked size must cover at least both arguments plus the hidden pointer, e.g. 1000 + 32 +
    // 8 = 1040 bytes on a 64-bit build.
    EXPECT_GE(MemoryTracker::GetAllocatedBytes(ALLOCGROUP_RIG), 1000 + 32 + static_cast<int>(sizeof(void*)));
    EXPECT_NE(GetCurrentAllocGroup(), ALLOCGROUP_RIG);  // the group ends with the block
    PushHint(HEAPHINT_MEM2);
    void* second = RIG_ALLOCATE(4, 64);
    PopHint();
    std::memcpy(&raw, static_cast<char*>(second) - sizeof(void*), sizeof(raw));
    EXPECT_TRUE(GetHeap2()->Owns(raw));
    RIG_DEALLOCATE(second);
    RIG_DEALLOCATE(block);
    EXPECT_EQ(MemoryTracker::GetAllocatedObjects(ALLOCGROUP_RIG), objects);
    // Releasing the singletons and resetting the runtime's log, allocator and file readers keeps
    // this test's state out of the next one.
    ReleaseSingletons();
    rig::ResetLog();
    rig::ResetAllocator();
    rig::ResetFileReaders();
}
