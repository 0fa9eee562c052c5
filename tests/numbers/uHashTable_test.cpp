/*
 * Checks a table of fixed capacity that keeps one entry per slot, the slot being the key modulo
 * the capacity, and whose values come back by key through Find or by slot number through Get.
 */
#include "numbers/uHashTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::int64_t ValueAt(void* P) {
    return P ? *static_cast<std::int64_t*>(P) : -1;
}

TEST(HashTable, OneEntryPerSlotAndALaterAddReplaces) {
    THashTable Table(10, sizeof(std::int64_t));
    const std::int64_t A = 100, B = 200, C = 300;
    Table.Add(13, &A);
    Table.Add(7, &B);
    EXPECT_EQ(ValueAt(Table.Find(13)), 100);
    EXPECT_EQ(ValueAt(Table.Find(7)), 200);
    // 23 shares the slot of 13 but is a different key.
    EXPECT_EQ(Table.Find(23), nullptr);
    EXPECT_EQ(Table.FindNext(), nullptr);
    Table.Add(23, &C);
    EXPECT_EQ(Table.Find(13), nullptr);
    EXPECT_EQ(ValueAt(Table.Find(23)), 300);
    EXPECT_EQ(ValueAt(Table.Get(3)), 300);
    EXPECT_EQ(Table.Get(10), nullptr);
    EXPECT_EQ(Table.Get(-1), nullptr);
    // Count rises with the replacing Add too: three calls give 3 and a load factor of 3 / 10,
    // though only slots 3 and 7 are in use.
    EXPECT_EQ(Table.Count(), 3);
    EXPECT_DOUBLE_EQ(Table.LoadFactor(), 0.3);
    EXPECT_EQ(Table.GetUsedKeyIndexes(), (TArrayOfKey{3, 7}));
}

TEST(HashTable, LargeKeysTakeTheirSlotAsUnsignedNumbers) {
    THashTable Table(10240, sizeof(std::int64_t));
    const std::int64_t V = 5;
    Table.Add(0xFFFFFFFFu, &V);
    // 4294967295 modulo 10240 is slot 4095; a key taken as the signed number -1 would not land
    // there.
    EXPECT_EQ(Table.GetUsedKeyIndexes(), TArrayOfKey{0xFFFFFFFFu % 10240});
    EXPECT_EQ(ValueAt(Table.Find(0xFFFFFFFFu)), 5);
}

TEST(HashTable, ClearFreesEverySlotAndKeepsTheCapacity) {
    THashTable Table(4, sizeof(std::int64_t));
    const std::int64_t V = 1;
    Table.Add(1, &V);
    Table.Add(2, &V);
    Table.Clear();
    EXPECT_EQ(Table.Count(), 0);
    EXPECT_EQ(Table.Capacity(), 4);
    EXPECT_TRUE(Table.GetUsedKeyIndexes().empty());
    EXPECT_EQ(Table.Find(1), nullptr);
    // Get still finds slot 1, now holding zero, whereas ValueAt would give -1 for a null pointer.
    EXPECT_EQ(ValueAt(Table.Get(1)), 0);
}

TEST(HashTable, WithoutSlotsNothingIsStoredOrFound) {
    THashTable Table(0, sizeof(std::int64_t));
    const std::int64_t V = 1;
    Table.Add(1, &V);
    // The Add is counted though there is no slot to take the value.
    EXPECT_EQ(Table.Count(), 1);
    EXPECT_EQ(Table.Find(1), nullptr);
    EXPECT_EQ(Table.LoadFactor(), 1.0);
}

} // namespace
