/*
 * Checks HashTable through small tables whose int keys hash to themselves, so each test puts keys
 * on chosen home slots and builds collisions on purpose. The tests cover probing past taken slots,
 * removal that keeps later keys reachable, slot-order iteration, refusal when full, exact string
 * keys and Clear keeping capacity.
 */
#include <gtest/gtest.h>

#include "HostTest.h"
#include "Library/Base/HashTable.h"
#include "Library/Base/String.h"

namespace {

// Hashes an int key to itself, so tests choose home slots directly.
typedef HashTable<int, int, PointerCalcHash<int>> IntTable;
typedef HashTable<String, int, ObjectCalcHash<String>> NameTable;

class HashTableTest : public HostTest {};

}  // namespace

TEST_F(HashTableTest, CollidingKeysStayFindable) {
    IntTable table(64);
    ASSERT_TRUE(table.Add(5, 50));
    ASSERT_TRUE(table.Add(5 + 64, 69));  // same home slot
    ASSERT_TRUE(table.Add(6, 60));       // its home is taken by the second key
    EXPECT_EQ(*table.Get(5 + 64), 69);
    EXPECT_EQ(*table.Get(6), 60);

    // Removing 5 empties the slot in front of 69 and 6; the lookups after it check that both keys,
    // placed after that slot, are still found.
    EXPECT_TRUE(table.Remove(5));
    EXPECT_FALSE(table.Contains(5));
    EXPECT_EQ(*table.Get(5 + 64), 69);
    EXPECT_EQ(*table.Get(6), 60);

    // Re-adding 5 must not disturb the surviving keys; the size of 3 counts 5, 69 and 6 once each.
    ASSERT_TRUE(table.Add(5, 55));
    EXPECT_EQ(table[5], 55);
    EXPECT_EQ(table[5 + 64], 69);
    EXPECT_EQ(table.GetSize(), 3);
}

TEST_F(HashTableTest, RemovingAnAbsentKeyChangesNothing) {
    IntTable table(8);
    table.Add(1, 10);
    EXPECT_FALSE(table.Remove(9));  // same home as 1, but not present
    EXPECT_FALSE(table.Remove(2));
    EXPECT_EQ(table.GetSize(), 1);
    EXPECT_EQ(*table.Get(1), 10);
}

TEST_F(HashTableTest, IterationIsInSlotOrder) {
    IntTable table(16);
    EXPECT_TRUE(table.Begin() == table.End());
    table.Add(9, 90);
    table.Add(3, 30);
    table.Add(12, 120);
    std::vector<int> keys;
    // With capacity 16, keys 9, 3 and 12 sit in slots 9, 3 and 12, so walking the slots upward
    // yields 3, 9, 12 whatever the insertion order.
    for (auto it = table.Begin(); it != table.End(); it++) {
        keys.push_back(it.GetKey());
    }
    EXPECT_EQ(keys, (std::vector<int>{3, 9, 12}));
    EXPECT_EQ(table.GetValueArray(), (std::vector<int>{30, 90, 120}));
    EXPECT_EQ(table.Find(9).GetValue(), 90);
    EXPECT_TRUE(table.Find(4) == table.End());
}

TEST_F(HashTableTest, FullTableRefusesInsteadOfLooping) {
    IntTable table(4);
    for (int i = 0; i < 4; ++i) {
        // Keys 0, 4, 8 and 12 all have home slot 0 in a table of 4 and fill every slot, so the
        // fifth Add has nowhere to go.
        ASSERT_TRUE(table.Add(i * 4, i));  // all share home 0
    }
    EXPECT_FALSE(table.Add(100, 1));
    EXPECT_NE(Reports().find("is full"), std::string::npos);
    EXPECT_EQ(*table.Get(12), 3);
    EXPECT_FALSE(table.Contains(100));
}

TEST_F(HashTableTest, StringKeysCompareExactly) {
    NameTable table(64);
    table.Add(String("Light"), 1);
    table.Add(String("light"), 2);
    EXPECT_EQ(*table.Get(String("Light")), 1);
    EXPECT_EQ(*table.Get(String("light")), 2);
    EXPECT_EQ(table.Get(String("LIGHT")), nullptr);
    StringCalcHash<String> direct;
    EXPECT_EQ(direct(String("abc")), String("abc").CalcHash());
}

TEST_F(HashTableTest, ClearKeepsTheCapacity) {
    IntTable table(20);  // rounded up to a power of two
    EXPECT_EQ(table.GetCapacity(), 32);
    table.Add(1, 1);
    table.Clear();
    EXPECT_EQ(table.GetSize(), 0);
    EXPECT_EQ(table.GetCapacity(), 32);
    EXPECT_FALSE(table.Contains(1));
    EXPECT_TRUE(table.Add(1, 2));
}
