/*
 * Tests the platform memory layer and helpers on the host build. It covers block lengths and
 * alignment, a hint stack that chooses between two heap areas, and the default hint spilling from
 * the first area into the second. It also covers the alloc-group stack, frees of foreign pointers,
 * group names, copy and fill routines, the console language mapping, the exit request, the shared
 * Format buffer and the fatal out-of-memory stop. Blocks taken through Take are freed in TearDown
 * before the main requests are reset, so a case that frees one itself must also drop it from
 * taken.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/SC.h"
#include "HostTest.h"
#include "Library/Debug/Debug.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Platform/Heap.h"
#include "Library/Platform/Platform.h"

namespace {

class PlatformTest : public HostTest {
protected:
    void TearDown() override {
        for (void* p : taken) {
            MemoryFree(p);
        }
        ResetMainRequests();
        HostTest::TearDown();
    }

    // Only successful allocations are recorded, so TearDown never frees null.
    void* Take(uint32_t size) {
        void* p = MemoryAlloc(size);
        if (p) {
            taken.push_back(p);
        }
        return p;
    }

    static bool InMem1(void* p) {
        return GetHeap1()->Owns(p);
    }

    std::vector<void*> taken;
};

// Reads the 4-byte tag stored just before a user block and masks it down to the block's whole
// length. memcpy avoids an unaligned read through a cast pointer.
uint32_t BlockLength(void* p) {
    uint32_t tag;
    std::memcpy(&tag, static_cast<unsigned char*>(p) - 4, 4);
    return tag & Heap::LENGTH_MASK;
}

}  // namespace

// A 33-byte request gives a length of 96, and even a 0-byte request gives 64. The user pointer
// also sits on a 32-byte boundary.
TEST_F(PlatformTest, SizesRoundUpToThirtyTwoBytes) {
    void* zero = Take(0);
    void* small = Take(33);
    ASSERT_TRUE(zero && small);
    // Each user block also carries its two tags.
    EXPECT_EQ(BlockLength(zero), 64u);
    EXPECT_EQ(BlockLength(small), 96u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(zero) % 32, 0u);
    EXPECT_EQ(GetDefaultAlignment(), 32);
}

// Takes 1 MiB blocks until the first area's biggest free run falls below 1 MiB plus 64 bytes. The
// next 1 MiB request under the default hint must then land in the second area and print the
// overflow warning.
TEST_F(PlatformTest, DefaultHintOverflowsIntoTheSecondArea) {
    EXPECT_EQ(GetCurrentHint(), HEAPHINT_SAUSAGE);
    // Fill the first area with big blocks until the next one no longer fits.
    for (;;) {
        int used = 0, freeBytes = 0, biggest = 0, minBiggest = 0;
        GetMemoryStatistics(HEAPHINT_MEM1, used, freeBytes, biggest, minBiggest);
        if (biggest < 1024 * 1024 + 64) {
            break;
        }
        ASSERT_NE(Take(1024 * 1024), nullptr);
    }
    Reports();
    void* overflow = Take(1024 * 1024);
    ASSERT_NE(overflow, nullptr);
    EXPECT_FALSE(InMem1(overflow));
    EXPECT_TRUE(GetHeap2()->Owns(overflow));
    EXPECT_NE(Reports().find("!!Warning!! MEM1 overflow!\n"), std::string::npos);

    // With the first area forced, the same request fails with null instead of spilling, and the
    // failure prints statistics for both heaps.
    PushHint(HEAPHINT_MEM1);
    EXPECT_EQ(MemoryAlloc(1024 * 1024), nullptr);
    const std::string stats = Reports();
    EXPECT_NE(stats.find("Heap Stats Heap1"), std::string::npos);
    EXPECT_NE(stats.find("Heap Stats Heap2"), std::string::npos);
    PopHint();
}

TEST_F(PlatformTest, HintsChooseTheArea) {
    PushHint(HEAPHINT_MEM2);
    void* second = Take(100);
    PopHint();
    PushHint(HEAPHINT_MEM1);
    void* first = Take(100);
    PopHint();
    EXPECT_TRUE(GetHeap2()->Owns(second));
    EXPECT_TRUE(GetHeap1()->Owns(first));
    // Freeing goes by address, whatever hint is current.
    PushHint(HEAPHINT_MEM1);
    MemoryFree(second);
    PopHint();
    // second was freed by hand and was pushed into taken first, so it is erased from the front to
    // keep TearDown from freeing it again.
    taken.erase(taken.begin());
    EXPECT_FALSE(GetHeap2()->Owns(second));
}

// Pops below the bottom and pushes past HINT_STACK_SIZE are refused and each counts as an error.
// The top stays as it was: MEM2 after the extra pushes and the bottom entry after the extra pops.
// The group stack is driven past the same limit.
TEST_F(PlatformTest, StacksRefuseOverflowAndUnderflow) {
    const int errorsBefore = Debug::Instance()->errorCount;
    PopHint();  // the bottom entry stays
    EXPECT_EQ(GetCurrentHint(), HEAPHINT_SAUSAGE);
    for (int i = 0; i < HINT_STACK_SIZE + 3; ++i) {
        PushHint(HEAPHINT_MEM2);
    }
    EXPECT_EQ(GetCurrentHint(), HEAPHINT_MEM2);
    for (int i = 0; i < HINT_STACK_SIZE + 3; ++i) {
        PopHint();
    }
    EXPECT_EQ(GetCurrentHint(), HEAPHINT_SAUSAGE);

    EndAllocGroup();
    EXPECT_EQ(GetCurrentAllocGroup(), ALLOCGROUP_DEFAULT);
    for (int i = 0; i < HINT_STACK_SIZE + 1; ++i) {
        BeginAllocGroup(ALLOCGROUP_TEXTURES);
    }
    EXPECT_EQ(GetCurrentAllocGroup(), ALLOCGROUP_TEXTURES);
    for (int i = 0; i < HINT_STACK_SIZE + 1; ++i) {
        EndAllocGroup();
    }
    EXPECT_EQ(GetCurrentAllocGroup(), ALLOCGROUP_DEFAULT);
    // One refused pop of each stack at the bottom, plus the refused pushes and pops.
    EXPECT_GT(Debug::Instance()->errorCount, errorsBefore + 4);
}

// A pointer that neither heap owns is refused with exactly one error.
TEST_F(PlatformTest, ForeignPointerIsNotFreed) {
    int local = 0;
    const int errorsBefore = Debug::Instance()->errorCount;
    MemoryFree(&local);
    EXPECT_EQ(Debug::Instance()->errorCount, errorsBefore + 1);
}

TEST_F(PlatformTest, GroupNames) {
    EXPECT_STREQ(GetAllocGroupName(ALLOCGROUP_DEFAULT), "Default");
    EXPECT_STREQ(GetAllocGroupName(ALLOCGROUP_STL), "Stl");
    EXPECT_STREQ(GetAllocGroupName(ALLOCGROUP_QUADTREE), "Quadtree");
    // Any value outside the known groups, here 42, gives "Unknown".
    EXPECT_STREQ(GetAllocGroupName(static_cast<AllocGroup>(42)), "Unknown");
}

// Each case copies size bytes between offsets that break 32-byte alignment, then zeroes them. The
// 0xEE byte just past the range must stay untouched, and size 0 writes nothing.
TEST_F(PlatformTest, MemCopyAndMemSetMoveEveryByte) {
    struct Case {
        int size;
        int sourceOffset;
        int destinationOffset;
    };
    const Case cases[] = {{100, 0, 0}, {100, 1, 0}, {31, 0, 0}, {32, 4, 8}, {0, 0, 0}, {1000, 3, 5}};
    alignas(32) unsigned char source[1100];
    alignas(32) unsigned char destination[1100];
    for (int i = 0; i < 1100; ++i) {
        source[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    for (const Case& c : cases) {
        std::memset(destination, 0xEE, sizeof(destination));
        MemCopy(destination + c.destinationOffset, source + c.sourceOffset, c.size);
        EXPECT_EQ(std::memcmp(destination + c.destinationOffset, source + c.sourceOffset, c.size), 0) << c.size;
        EXPECT_EQ(destination[c.destinationOffset + c.size], 0xEE) << "wrote past the end, size " << c.size;

        MemSet(destination + c.destinationOffset, 0, c.size);
        for (int i = 0; i < c.size; ++i) {
            ASSERT_EQ(destination[c.destinationOffset + i], 0);
        }
        EXPECT_EQ(destination[c.destinationOffset + c.size], 0xEE);
        // A 40-byte fill from the aligned start must reach its last byte, index 39.
        MemSet(destination, 0x5A, 40);
        EXPECT_EQ(destination[39], 0x5A);
    }
}

// The block routines handle only whole 32-byte blocks. With 40 bytes, bytes 0 to 31 change and
// bytes from 32 on keep their old value.
TEST_F(PlatformTest, BlockCopyLeavesTheRemainderToTheCaller) {
    unsigned char source[40];
    unsigned char destination[40] = {};
    std::memset(source, 0xAB, sizeof(source));
    Copy32ByteBlocks(destination, source, 40);
    EXPECT_EQ(destination[31], 0xAB);
    EXPECT_EQ(destination[32], 0);
    ZeroMemory32ByteBlocks(source, 40);
    EXPECT_EQ(source[31], 0);
    EXPECT_EQ(source[32], 0xAB);
}

// Each supported console code maps to its language. An unsupported code falls back to English and
// prints a warning with the raw code.
TEST_F(PlatformTest, SystemLanguageMapsTheConsoleCodes) {
    struct Case {
        u8 code;
        Language language;
    };
    const Case cases[] = {{SC_LANG_ENGLISH, LANGUAGE_ENGLISH}, {SC_LANG_GERMAN, LANGUAGE_GERMAN},
                          {SC_LANG_FRENCH, LANGUAGE_FRENCH},   {SC_LANG_SPANISH, LANGUAGE_SPANISH},
                          {SC_LANG_ITALIAN, LANGUAGE_ITALIAN}, {SC_LANG_DUTCH, LANGUAGE_DUTCH}};
    for (const Case& c : cases) {
        // GetSystemLanguage reads the host config on every call, so setting systemLanguage between
        // calls changes the answer.
        HostGetConfig().systemLanguage = c.code;
        EXPECT_EQ(GetSystemLanguage(), c.language);
    }
    Reports();
    HostGetConfig().systemLanguage = SC_LANG_JAPANESE;
    EXPECT_EQ(GetSystemLanguage(), LANGUAGE_ENGLISH);
    EXPECT_NE(Reports().find("***WARNING: Unsupported console language: 0\n"), std::string::npos);
}

// Before Exit, DecideExitCode passes EXIT_NONE through. After Exit it returns EXIT_MENU, a request
// that TearDown's ResetMainRequests clears.
TEST_F(PlatformTest, ExitAsksForTheMenu) {
    EXPECT_EQ(DecideExitCode(EXIT_NONE), EXIT_NONE);
    Exit();
    EXPECT_EQ(DecideExitCode(EXIT_NONE), EXIT_MENU);
}

// Format returns the same static buffer on every call, so a result kept past the next call is
// overwritten and must be copied.
TEST_F(PlatformTest, FormatOverwritesItsStaticBuffer) {
    const char* first = Format("%d-%s", 5, "x");
    EXPECT_STREQ(first, "5-x");
    const char* second = Format("%s", "y");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "y");
}

// Death tests run the statement in a child process; its debug output is sent
// to the error stream there, where the check reads it.
TEST(PlatformDeathTest, RunningOutWhereNullIsNoAnswerStopsWithTheFatalMessageFirst) {
    // The threadsafe style re-runs the test binary for the child instead of forking the current
    // process state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child sends stdout to stderr so its messages reach the matcher, and resets the host
    // before stopping. The pattern expects the message first, then the fatal line with its
    // colours, then the message again.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            HostReset();
            StopOutOfMemory(4096, "StringPool");
        },
        "Out of memory: 4096 bytes for StringPool\nOSFatal \\(text 255,255,255 on 0,0,255\\):\nOut of memory: 4096 "
        "bytes for StringPool");
}
