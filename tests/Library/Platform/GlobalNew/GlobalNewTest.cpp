/*
 * Checks that the program's global operator new books every allocation with the memory tracker and
 * places it in the program's heaps. Plain new is booked under the STL group with no source
 * position, array new is flagged as an array, and the file-and-line form books under whichever
 * group is current. A heap hint pushed around a new steers the block into the second heap, and the
 * nothrow form returns null when no heap can hold the request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/Platform/Heap.h"
#include "Library/Platform/MemoryTracker.h"
#include "Library/Platform/Platform.h"

// This executable links the program's own global operator new.

TEST(GlobalNewTest, PlainNewIsRecordedUnderStl) {
    // The count is taken first so the test holds no matter what earlier tests left allocated.
    const int objects = MemoryTracker::GetAllocatedObjects(ALLOCGROUP_STL);
    int* value = new int(5);
    EXPECT_TRUE(MemoryTracker::Contains(value));
    EXPECT_TRUE(GetHeap1()->Owns(value));
    EXPECT_EQ(MemoryTracker::GetAllocatedObjects(ALLOCGROUP_STL), objects + 1);
    const MemoryTracker::MemoryBlock* record = MemoryTracker::Get(value);
    ASSERT_NE(record, nullptr);
    // Plain new passes no source position, so the record carries the placeholder name.
    EXPECT_STREQ(record->file, "Unknown");
    EXPECT_EQ(record->isArray, 0);
    delete value;
    EXPECT_EQ(MemoryTracker::GetAllocatedObjects(ALLOCGROUP_STL), objects);
}

TEST(GlobalNewTest, ArrayNewIsMarked) {
    char* buffer = new char[100];
    ASSERT_NE(MemoryTracker::Get(buffer), nullptr);
    EXPECT_EQ(MemoryTracker::Get(buffer)->isArray, 1);
    EXPECT_EQ(MemoryTracker::Get(buffer)->size, 100u);
    delete[] buffer;
    EXPECT_FALSE(MemoryTracker::Contains(buffer));
}

TEST(GlobalNewTest, SourcePositionFormUsesTheCurrentGroup) {
    BeginAllocGroup(ALLOCGROUP_TEXTURES);
    const int before = MemoryTracker::GetAllocatedObjects(ALLOCGROUP_TEXTURES);
    // The group is begun before this allocation and ended right after it, yet the booking stays
    // under textures until the delete.
    int* value = new (__FILE__, __LINE__) int(3);
    EndAllocGroup();
    EXPECT_EQ(MemoryTracker::GetAllocatedObjects(ALLOCGROUP_TEXTURES), before + 1);
    EXPECT_EQ(MemoryTracker::Get(value)->groupId, ALLOCGROUP_TEXTURES);
    delete value;
    EXPECT_EQ(MemoryTracker::GetAllocatedObjects(ALLOCGROUP_TEXTURES), before);
}

TEST(GlobalNewTest, HintsApplyToNew) {
    PushHint(HEAPHINT_MEM2);
    std::vector<int>* numbers = new std::vector<int>(1000, 1);
    // The hint is popped straight away so later allocations in this process are not steered into
    // the second heap.
    PopHint();
    EXPECT_TRUE(GetHeap2()->Owns(numbers));
    delete numbers;
}

TEST(GlobalNewTest, NothrowNewAnswersNullWhenNothingFits) {
    // 3 << 30 asks for 3 GiB, which the test expects no heap to satisfy; the nothrow form must
    // answer null rather than throw.
    void* huge = operator new(static_cast<size_t>(3) << 30, std::nothrow);
    EXPECT_EQ(huge, nullptr);
}
