/*
 * Exercises TData in its two modes: as a list of fixed-size records held in raw slots, and as a
 * list of TObject pointers that it owns. Record tests call SetItemSize before adding and then copy
 * values in and out of the returned slots, mostly through TIntList and Ints. Object tests hand
 * over TCounted instances and watch a shared counter to learn when the list frees something and
 * when ownership has passed to the caller. The last test crosses from object mode to record mode,
 * where the stored pointers stop being owned.
 */
#include "services/uData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Counts its own destructions so that tests see exactly which objects were freed.
struct TCounted : TObject {
    explicit TCounted(int Value, int& Freed) : Value(Value), Freed(Freed) {}
    ~TCounted() override { ++Freed; }
    int Value;
    // Refers to a counter in the test body, which must outlive each object; the tests therefore
    // declare it ahead of the list.
    int& Freed;
};

// The cast is unchecked, so the argument must be a non-null TCounted.
int ValueOf(const TObject* Object) {
    return static_cast<const TCounted*>(Object)->Value;
}

// A record list of 32-bit integers.
struct TIntList : TData {
    TIntList(std::initializer_list<std::int32_t> Values, bool ClearCreated = true)
        : TData(ClearCreated) {
        // The size has to be set before the first Add, because Add returns null while the item
        // size is 0 and memcpy would then write through it.
        SetItemSize(sizeof(std::int32_t));
        for (std::int32_t V : Values)
            std::memcpy(Add(), &V, sizeof V);
    }
};

std::vector<std::int32_t> Ints(const TData& D) {
    std::vector<std::int32_t> Result;
    for (int i = 0; i < D.Count(); ++i) {
        std::int32_t V;
        std::memcpy(&V, D.Get(i), sizeof V);
        Result.push_back(V);
    }
    return Result;
}

TEST(TData, SlotIsItemSizeRoundedUpToPowerOfTwo) {
    struct Case {
        std::uint32_t ItemSize, SlotSize;
    };
    for (Case C : {Case{0, 1},
                   {1, 1},
                   {2, 2},
                   {3, 4},
                   {4, 4},
                   {5, 8},
                   {12, 16},
                   {16, 16},
                   {17, 32},
                   {100, 128}}) {
        TData D;
        D.SetItemSize(C.ItemSize);
        EXPECT_EQ(D.ItemMemSize(), C.SlotSize) << "item size " << C.ItemSize;
        // Size 0 still reports a slot of 1, yet nothing can be added, so the distance check below
        // would have no items to measure.
        if (C.ItemSize == 0) {
            EXPECT_EQ(D.Add(), nullptr);
            EXPECT_EQ(D.Count(), 0);
            continue;
        }
        D.Add();
        D.Add();
        // The distance between neighbouring items shows the real stride: items of 5 bytes lie 8
        // bytes apart.
        EXPECT_EQ(static_cast<std::uint8_t*>(D.Get(1)) - static_cast<std::uint8_t*>(D.Get(0)),
                  C.SlotSize);
    }
}

TEST(TData, CapacityIsPowerOfTwoOfAtLeastEight) {
    struct Case {
        int Count, Capacity;
    };
    for (Case C : {Case{1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {1000, 1024}}) {
        TData D;
        D.SetItemSize(12);
        for (int i = 0; i < C.Count; ++i)
            D.Add();
        EXPECT_EQ(D.Capacity(), C.Capacity) << C.Count << " additions";
        // Capacity follows the highest count until the list becomes empty. After 9 additions it is
        // 16 and stays 16 at count 1; count 0 releases it, and the next Add starts again at 8.
        D.SetCount(1);
        EXPECT_EQ(D.Capacity(), C.Capacity) << "shrinking keeps the memory";
        D.SetCount(0);
        EXPECT_EQ(D.Capacity(), 0);
        D.Add();
        EXPECT_EQ(D.Capacity(), 8);
    }
}

TEST(TData, InsertAndDeleteKeepOrder) {
    TIntList D({1, 2, 3});
    std::int32_t V = 9;
    std::memcpy(D.Insert(1), &V, sizeof V);
    EXPECT_EQ(Ints(D), (std::vector<std::int32_t>{1, 9, 2, 3}));
    // The list is now 9, 1, 9, 2, 3, so deleting index 2 removes the earlier inserted 9 and closes
    // the gap.
    std::memcpy(D.Insert(0), &V, sizeof V);
    D.Delete(2);
    EXPECT_EQ(Ints(D), (std::vector<std::int32_t>{9, 1, 2, 3}));
    D.DeleteFirst();
    D.DeleteLast();
    EXPECT_EQ(Ints(D), (std::vector<std::int32_t>{1, 2}));

    // An index equal to Count is out of range: Get gives null and Delete changes nothing.
    EXPECT_EQ(D.Get(D.Count()), nullptr);
    D.Delete(D.Count());
    EXPECT_EQ(Ints(D), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(*static_cast<std::int32_t*>(D.GetLast()), 2);
}

TEST(TData, InsertBeyondEndExtendsWithZeroedSlots) {
    // Five sevens fill the memory first, so slots 1 to 3 still hold old values after the shrink.
    // Reading zeros there proves that Insert(4) cleared them, rather than finding fresh memory.
    TIntList D({7, 7, 7, 7, 7});
    D.SetCount(1);
    std::int32_t V = 5;
    std::memcpy(D.Insert(4), &V, sizeof V);
    EXPECT_EQ(Ints(D), (std::vector<std::int32_t>{7, 0, 0, 0, 5}));
}

TEST(TData, ReusedSlotIsZeroedOnlyWhenClearCreated) {
    for (bool ClearCreated : {true, false}) {
        TIntList D({0x1234, 0x5678}, ClearCreated);
        // The count drops from 2 to 1, which keeps the memory, so the next Add returns the very
        // slot that held 0x5678.
        D.DeleteLast();
        const std::int32_t Expected = ClearCreated ? 0 : 0x5678;
        EXPECT_EQ(*static_cast<std::int32_t*>(D.Add()), Expected);
    }
}

TEST(TData, ReplaceSwapAndRawPointers) {
    TIntList D({1, 2, 3});
    std::int32_t V = 8;
    D.Replace(1, &V);
    // Index 3 is one past the end and is ignored. The list goes from 1, 2, 3 to 1, 8, 3 and, after
    // the swap, to 3, 8, 1.
    D.Replace(3, &V);
    D.Swap(0, 2);
    EXPECT_EQ(Ints(D), (std::vector<std::int32_t>{3, 8, 1}));

    TData Pointers;
    Pointers.SetItemSize(sizeof(void*));
    int A = 0, B = 0;
    Pointers.Add(&A);
    Pointers.Add(&B);
    // The slot holds the pointer itself, not the int it points to, so Get returns the address of a
    // slot from which the pointer must be copied.
    void* Second;
    std::memcpy(&Second, Pointers.Get(1), sizeof Second);
    EXPECT_EQ(Second, &B);
}

TEST(TData, PointerWalkVisitsEveryItemThenStops) {
    TIntList D({4, 5, 6});
    std::vector<std::int32_t> Seen;
    // Next moves P on to the following slot and sets it to null after the last one, leaving Index
    // equal to Count.
    for (void* P = D.GetFirst(); P; D.Next(P))
        Seen.push_back(*static_cast<std::int32_t*>(P));
    EXPECT_EQ(Seen, Ints(D));
    EXPECT_EQ(D.Index(), 3);

    TIntList Empty({});
    EXPECT_EQ(Empty.GetFirst(), nullptr);
    EXPECT_EQ(Empty.GetLast(), nullptr);
}

TEST(TData, ObjectModeFreesOwnedObjectsExactlyOnce) {
    int Freed = 0;
    {
        TData D;
        for (int i = 0; i < 3; ++i)
            D.Add(std::make_unique<TCounted>(i, Freed));
        D.Clear();
        EXPECT_EQ(Freed, 3);
        for (int i = 0; i < 10; ++i)
            D.Add(std::make_unique<TCounted>(i, Freed));
        std::unique_ptr<TObject> Old = D.ReplaceObject(2, std::make_unique<TCounted>(20, Freed));
        EXPECT_EQ(ValueOf(Old.get()), 2);
        EXPECT_EQ(Freed, 3);
    }
    // Three objects went with Clear, ten were added afterwards and one came in as the replacement:
    // 3 + 10 + 1 = 14. Old and the list both end with the inner scope.
    EXPECT_EQ(Freed, 14) << "the replaced object is freed by its new owner, the rest by the list";
}

TEST(TData, DeletingHandsObjectsOverWithoutFreeing) {
    int Freed = 0;
    TData D;
    D.Add(std::make_unique<TCounted>(1, Freed));
    D.Add(std::make_unique<TCounted>(2, Freed));
    D.Insert(0, std::make_unique<TCounted>(0, Freed));

    // GetObject returns a plain pointer and the list still owns the object. Wrapping it is valid
    // only because Delete then drops the slot without freeing; a Clear in between would free the
    // object twice.
    std::unique_ptr<TObject> Taken(D.GetObject(1));
    D.Delete(1);
    std::unique_ptr<TObject> First = D.GetAndDeleteFirst();
    EXPECT_EQ(Freed, 0);
    EXPECT_EQ(ValueOf(Taken.get()), 1);
    EXPECT_EQ(ValueOf(First.get()), 0);
    ASSERT_EQ(D.Count(), 1);
    EXPECT_EQ(ValueOf(D.GetObject(0)), 2);
    EXPECT_EQ(D.GetObject(1), nullptr);

    D.Add(std::make_unique<TCounted>(3, Freed));
    std::unique_ptr<TObject> Last(D.GetObject(1));
    D.DeleteLast();
    // Growing again reuses the slot that held object 3, now owned by Last. It must read as null,
    // or Clear would free that object a second time.
    D.SetCount(2);
    EXPECT_EQ(D.GetObject(1), nullptr) << "a slot coming back into use holds no stale object";
    D.Clear();
    EXPECT_EQ(Freed, 1) << "only object 2 was still owned";
}

TEST(TData, ObjectWalk) {
    int Freed = 0;
    TData D;
    EXPECT_EQ(D.First(), nullptr);
    EXPECT_EQ(D.GetAndDeleteFirst(), nullptr);
    for (int i = 0; i < 3; ++i)
        D.Add(std::make_unique<TCounted>(i, Freed));
    std::vector<int> Seen;
    for (TObject* O = D.First(); O; O = D.Next())
        Seen.push_back(ValueOf(O));
    EXPECT_EQ(Seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(D.Index(), 3);
}

TEST(TData, SettingItemSizeLeavesObjectMode) {
    int Freed = 0;
    // Kept remains the real owner while a second unique_ptr to the same object goes into the list.
    // This works only if the list gives up ownership before it is destroyed.
    auto Kept = std::make_unique<TCounted>(0, Freed);
    {
        TData D;
        D.Add(std::unique_ptr<TObject>(Kept.get()));
        // Object slots are pointer-sized, so this switches the mode without changing the slot
        // size, and the stored pointer survives.
        D.SetItemSize(sizeof(void*));
        EXPECT_FALSE(D.ObjectMode());
        ASSERT_EQ(D.Count(), 1) << "the same size keeps the items";
        void* Stored;
        std::memcpy(&Stored, D.Get(0), sizeof Stored);
        EXPECT_EQ(Stored, static_cast<TObject*>(Kept.get()));
    }
    EXPECT_EQ(Freed, 0) << "a record list owns nothing";

    TData D;
    D.Add(std::unique_ptr<TObject>(Kept.get()));
    D.SetItemSize(4);
    EXPECT_EQ(D.Count(), 0) << "a new size empties the list";
    EXPECT_EQ(Freed, 0) << "without freeing the objects";
}

} // namespace
