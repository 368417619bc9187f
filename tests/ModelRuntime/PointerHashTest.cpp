/*
 * Tests the pointer hash, a balanced binary search tree keyed by pointer that allows duplicate
 * keys and tracks its smallest and largest entries. Each test gets a fresh hash from SetUp, which
 * TearDown deletes. ExpectValidTree walks the tree in order and checks key order, the balance
 * marks packed into each right link, the entry count and the AVL height bound. The last tests fail
 * allocations through the host heap or a counting allocator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "Console/Host/OSHost.h"
#include "ModelRuntime/PointerHash.h"
#include "RuntimeTest.h"

namespace {

class PointerHashTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        hash = rig::NewPointerHash();
        ASSERT_NE(hash, nullptr);
    }
    void TearDown() override {
        rig::DeletePointerHash(hash);
        RuntimeTest::TearDown();
    }

    static const void* Key(uintptr_t value) { return reinterpret_cast<const void*>(value); }
    static void* Data(uintptr_t value) { return reinterpret_cast<void*>(value); }

    // In-order walk: keys never decrease, every balance mark is true, and the
    // count matches. Returns the height.
    int Check(const rig::hash_entry* node, int& count, const void*& previous) {
        if (!node) {
            return 0;
        }
        const int left = Check(node->Left, count, previous);
        EXPECT_FALSE(previous && node->EntryKey < previous);
        previous = node->EntryKey;
        ++count;
        const int right = Check(rig::pointer_hash::Right(node), count, previous);
        const uintptr_t balance = node->RightAndBalance & 3;
        EXPECT_EQ(balance, static_cast<uintptr_t>(right - left + 1));
        return 1 + (left > right ? left : right);
    }

    void ExpectValidTree() {
        int count = 0;
        const void* previous = nullptr;
        const int height = Check(hash->Root, count, previous);
        EXPECT_EQ(count, hash->Count);
        // The AVL bound: height < 1.4405 log2(n + 2) - 0.3277.
        EXPECT_LT(height, 1.4405 * std::log2(count + 2.0) - 0.3277 + 1e-9);
    }

    rig::pointer_hash* hash = nullptr;
};

// Each add makes its own entry, so one removal leaves the other.
TEST_F(PointerHashTest, AKeyAddedTwiceAndRemovedOnceStays) {
    rig::AddPointerToHash(*hash, Key(0x10), Data(1));
    rig::AddPointerToHash(*hash, Key(0x10), Data(2));
    rig::RemovePointerFromHash(*hash, Key(0x10));
    EXPECT_TRUE(rig::HashedPointerKeyExists(*hash, Key(0x10)));
    rig::RemovePointerFromHash(*hash, Key(0x10));
    EXPECT_FALSE(rig::HashedPointerKeyExists(*hash, Key(0x10)));
}

TEST_F(PointerHashTest, AMissingKeyGivesFalseAndNull) {
    rig::AddPointerToHash(*hash, Key(0x20), Data(5));
    void* data = Data(99);
    // A miss returns false and also sets the output to null, overwriting the value passed in.
    EXPECT_FALSE(rig::GetHashedPointerData(*hash, Key(0x30), data));
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(rig::GetHashedPointerData(*hash, Key(0x20), data));
    EXPECT_EQ(data, Data(5));
}

TEST_F(PointerHashTest, SetReplacesExistingDataOrAdds) {
    // Set returns false when it adds and true when it replaces, and replacing leaves the count at
    // 1.
    EXPECT_FALSE(rig::SetHashedPointerData(*hash, Key(0x40), Data(1)));
    EXPECT_TRUE(rig::SetHashedPointerData(*hash, Key(0x40), Data(2)));
    void* data = nullptr;
    rig::GetHashedPointerData(*hash, Key(0x40), data);
    EXPECT_EQ(data, Data(2));
    EXPECT_EQ(hash->Count, 1);
}

TEST_F(PointerHashTest, IncreasingKeysKeepTheTreeBalancedAndTheEndsCurrent) {
    constexpr uintptr_t COUNT = 100000;
    // Increasing keys keep rotating the right side, and the largest entry must be updated after
    // every insert.
    for (uintptr_t i = 1; i <= COUNT; ++i) {
        rig::AddPointerToHash(*hash, Key(i * 16), Data(i));
        ASSERT_EQ(hash->Largest->EntryKey, Key(i * 16));
    }
    EXPECT_EQ(hash->Smallest->EntryKey, Key(16));
    ExpectValidTree();
    // A few buffers, not one block per entry.
    EXPECT_LT(HostGetOSHeapBlockCount(), 40u);
    rig::RemovePointerFromHash(*hash, Key(16));
    EXPECT_EQ(hash->Smallest->EntryKey, Key(32));
    rig::RemovePointerFromHash(*hash, Key(COUNT * 16));
    EXPECT_EQ(hash->Largest->EntryKey, Key((COUNT - 1) * 16));
    ExpectValidTree();
}

TEST_F(PointerHashTest, MixedInsertsAndRemovalsAgreeWithAStandardMap) {
    std::multimap<const void*, void*> expected;
    uint32_t state = 12345;
    // A fixed seed makes every run repeat the same 20,000 steps over keys 1 to 2000, with roughly
    // two adds for each removal.
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % 2000;
    };
    for (int step = 0; step < 20000; ++step) {
        const uintptr_t value = next() + 1;
        if (next() % 3 != 0) {
            rig::AddPointerToHash(*hash, Key(value), Data(value));
            expected.emplace(Key(value), Data(value));
        } else {
            rig::RemovePointerFromHash(*hash, Key(value));
            auto found = expected.find(Key(value));
            if (found != expected.end()) {
                // Only one matching entry is erased, mirroring the hash removing one duplicate.
                expected.erase(found);
            }
        }
        if (step % 1000 == 0) {
            ExpectValidTree();
        }
    }
    ExpectValidTree();
    EXPECT_EQ(static_cast<size_t>(hash->Count), expected.size());
    for (uintptr_t value = 1; value <= 2000; ++value) {
        EXPECT_EQ(rig::HashedPointerKeyExists(*hash, Key(value)), expected.count(Key(value)) > 0) << value;
    }
    if (!expected.empty()) {
        EXPECT_EQ(hash->Smallest->EntryKey, expected.begin()->first);
        EXPECT_EQ(hash->Largest->EntryKey, expected.rbegin()->first);
    }
}

TEST_F(PointerHashTest, NoMemoryForABufferLogsAndAddsNothing) {
    // After 32 entries the test expects the next add to need a new buffer.
    for (uintptr_t i = 1; i <= 32; ++i) {
        rig::AddPointerToHash(*hash, Key(i), Data(i));
    }
    HostFailNextOSHeapAllocations(1);
    rig::AddPointerToHash(*hash, Key(100), Data(1));
    EXPECT_EQ(Errors("Out of space in pointer hash table"), 1);
    EXPECT_FALSE(rig::HashedPointerKeyExists(*hash, Key(100)));
    EXPECT_EQ(hash->Count, 32);
    // Removed entries are reused before any new buffer.
    rig::RemovePointerFromHash(*hash, Key(5));
    HostFailNextOSHeapAllocations(1);
    // The removed entry is reused, so this add needs no allocation and succeeds despite the forced
    // failure.
    rig::AddPointerToHash(*hash, Key(100), Data(1));
    EXPECT_TRUE(rig::HashedPointerKeyExists(*hash, Key(100)));
}

// Counts down allocations: the allocation whose number equals the starting value returns null.
int allocationsUntilFailure = 0;

void* FailingAllocate(const char* file, int32_t line, int32_t alignment, int32_t size) {
    return --allocationsUntilFailure == 0 ? nullptr : rig::BasicTrackedAllocate(file, line, alignment, size);
}

TEST_F(PointerHashTest, NewHashFailsCleanlyWithoutMemory) {
    // The record, then its first buffer.
    for (int failing : {1, 2}) {
        allocationsUntilFailure = failing;
        rig::SetAllocator(FailingAllocate, rig::BasicTrackedDeallocate);
        EXPECT_EQ(rig::NewPointerHash(), nullptr) << failing;
        rig::ResetAllocator();
    }
    // Deleting a null hash must be accepted.
    rig::DeletePointerHash(nullptr);
}

}  // namespace
