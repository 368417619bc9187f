/*
 * Checks the host-backed OS heap. Blocks come back 32-byte aligned, and the host counts bytes in
 * use rounded up to 32 beside the bytes asked for. A capacity caps what is held, failures can be
 * injected, and freeing a pointer the heap never gave out is reported rather than counted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "ConsoleTest.h"

namespace {

class OSHeapTest : public ConsoleTest {};

TEST_F(OSHeapTest, BlocksAreAlignedCountedAndReturned) {
    const u32 before = HostGetOSHeapBytesInUse();
    void* block = OSAllocFromHeap(__OSCurrHeap, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    std::memset(block, 0x5A, 100);
    // 100 bytes occupy 128 in use, the next multiple of 32, while the allocated count keeps the
    // 100 asked for.
    EXPECT_EQ(HostGetOSHeapBytesInUse(), before + 128);
    EXPECT_EQ(HostGetOSHeapBytesAllocated(), 100u);
    OSFreeToHeap(__OSCurrHeap, block);
    EXPECT_EQ(HostGetOSHeapBytesInUse(), before);
    EXPECT_EQ(HostGetOSHeapBlockCount(), 0u);
}

TEST_F(OSHeapTest, TheCapacityBoundsWhatIsHeld) {
    // With a capacity of 256, the 200-byte block takes 224. A further 64 would need 288 and is
    // refused, while 32 fills the heap to exactly 256.
    HostSetOSHeapCapacity(256);
    void* first = OSAllocFromHeap(0, 200);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OSAllocFromHeap(0, 64), nullptr);
    void* second = OSAllocFromHeap(0, 32);
    EXPECT_NE(second, nullptr);
    OSFreeToHeap(0, first);
    OSFreeToHeap(0, second);
    EXPECT_EQ(OSAllocFromHeap(0, 0), nullptr);
    EXPECT_EQ(OSAllocFromHeap(3, 16), nullptr);
}

TEST_F(OSHeapTest, InjectedFailuresRunOutAndResetRestoresTheDefaults) {
    // Exactly two requests fail, whatever their size, and the third goes through. HostResetOSHeap
    // below drops both the leftover injected failures and the capacity of 10.
    HostFailNextOSHeapAllocations(2);
    EXPECT_EQ(OSAllocFromHeap(0, 16), nullptr);
    EXPECT_EQ(OSAllocFromHeap(0, 16), nullptr);
    void* block = OSAllocFromHeap(0, 16);
    EXPECT_NE(block, nullptr);
    OSFreeToHeap(0, block);
    HostSetOSHeapCapacity(10);
    HostFailNextOSHeapAllocations(5);
    HostResetOSHeap();
    EXPECT_EQ(HostGetOSHeapCapacity(), HOST_OS_HEAP_DEFAULT_CAPACITY);
    block = OSAllocFromHeap(0, 16);
    EXPECT_NE(block, nullptr);
    OSFreeToHeap(0, block);
}

TEST_F(OSHeapTest, FreeingWhatTheHeapDidNotHandOutIsReported) {
    // A stack address was never handed out, so the free is reported and the block count stays at
    // 0.
    int local = 0;
    OSFreeToHeap(0, &local);
    EXPECT_NE(Reports().find("is not a block of heap 0"), std::string::npos);
    EXPECT_EQ(HostGetOSHeapBlockCount(), 0u);
}

}  // namespace
