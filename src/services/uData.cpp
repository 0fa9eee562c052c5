/*
 * Keeps items in one malloc block and finds each by shifting its index, with two modes sharing the
 * same slots: raw records, or pointers to objects the container owns. Insertions, deletions and
 * clearing pass through SetCount, the one place that grows or frees the block, so a slot address
 * must be fetched again afterwards. Items move as plain bytes and no constructor or destructor
 * runs for them; objects are deleted only in Clear. Both kinds of walk share one position counter.
 */
#include "services/uData.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Counts above this are outside the container's range: the capacity rule doubles to the
// next power of two and must stay within a signed 32-bit count.
[[maybe_unused]] constexpr int MaxCount = 1 << 30;

// A fresh allocation never holds fewer than this many slots, so small lists do not
// reallocate on every one of their first additions.
constexpr int MinAlloc = 8;

// Rounds up to a power of two: 12 gives bit_width(11) = 4, so 16-byte slots, while 8 gives 3 and
// stays exact. Sizes 0 and 1 both give shift 0.
std::uint32_t SlotShift(std::uint32_t Size) {
    return Size <= 1 ? 0 : static_cast<std::uint32_t>(std::bit_width(Size - 1));
}

} // namespace

TData::TData(bool ClearCreated) : FClearCreated(ClearCreated), FItemSh(SlotShift(FItemSize)) {}

TData::~TData() {
    Clear();
}

void TData::SetItemSize(std::uint32_t Size) {
    // Cleared before Clear runs, so the slots are dropped as plain bytes. Nothing sets the flag
    // again, which keeps object slots pointer-sized.
    FObjects = false;
    if (Size == FItemSize) return;
    Clear();
    FItemSize = Size;
    FItemSh = SlotShift(Size);
    FItemMemSize = std::uint32_t(1) << FItemSh;
}

void TData::Clear() {
    if (FObjects)
        for (int i = 0; i < FItemCount; ++i)
            delete GetObject(i);
    SetCount(0);
}

void TData::ZeroSlots(int From, int To) {
    // The test also covers a shrinking SetCount, where From lies above To.
    if (To > From) std::memset(Slot(From), 0, static_cast<std::size_t>(To - From) << FItemSh);
}

void TData::SetCount(int NewCount) {
    assert(NewCount >= 0 && NewCount <= MaxCount);
    const int OldCount = FItemCount;
    if (NewCount > FItemAlloc) {
        const int NewAlloc =
            std::max(MinAlloc, static_cast<int>(std::bit_ceil(unsigned(NewCount))));
        // The old block stays valid and the fields unchanged when realloc fails, so the list is
        // intact when bad_alloc leaves. A count of 9 asks for 16 slots.
        void* Grown = std::realloc(Data, static_cast<std::size_t>(NewAlloc) << FItemSh);
        if (!Grown) throw std::bad_alloc();
        Data = static_cast<std::uint8_t*>(Grown);
        FItemAlloc = NewAlloc;
    } else if (NewCount == 0 && Data) {
        std::free(Data);
        Data = nullptr;
        FItemAlloc = 0;
    }
    FItemCount = NewCount;
    // Slots that come into use hold whatever an earlier, longer list left there; an object
    // list must never see such a stale reference, since clearing would free it again.
    if (FClearCreated || FObjects) ZeroSlots(OldCount, NewCount);
}

void* TData::Insert(int Index) {
    assert(Index >= 0);
    if (FItemSize == 0) return nullptr;
    const int OldCount = FItemCount;
    // With 3 items, Index 5 gives a count of 6 and moves nothing; Index 1 gives 4 and shifts two
    // items up.
    SetCount(std::max(OldCount, Index) + 1);
    if (Index < OldCount)
        std::memmove(Slot(Index + 1), Slot(Index),
                     static_cast<std::size_t>(OldCount - Index) << FItemSh);
    // After the move the slot still holds the bytes of the item that was there.
    if (FClearCreated || FObjects) ZeroSlots(Index, Index + 1);
    return Slot(Index);
}

void TData::Add(void* P) {
    assert(!FObjects && FItemSize == sizeof(void*));
    // Stores the pointer value itself, not what it points to.
    std::memcpy(Add(), &P, sizeof P);
}

void TData::Insert(int Index, std::unique_ptr<TObject> Object) {
    assert(FObjects);
    TObject* Raw = Object.release();
    std::memcpy(Insert(Index), &Raw, sizeof Raw);
}

void* TData::Get(int Index) const {
    assert(Index >= 0);
    return Index < FItemCount ? Slot(Index) : nullptr;
}

void* TData::GetFirst() {
    FObjectCounter = 0;
    return Get(0);
}

void* TData::GetLast() const {
    return FItemCount > 0 ? Slot(FItemCount - 1) : nullptr;
}

TObject* TData::GetObject(int Index) const {
    assert(FObjects);
    const void* P = Get(Index);
    if (!P) return nullptr;
    TObject* Object;
    std::memcpy(&Object, P, sizeof Object);
    return Object;
}

void TData::Delete(int Index) {
    assert(Index >= 0);
    if (Index >= FItemCount) return;
    std::memmove(Slot(Index), Slot(Index + 1),
                 static_cast<std::size_t>(FItemCount - Index - 1) << FItemSh);
    // Removing the last remaining item brings the count to 0, which also releases the block.
    SetCount(FItemCount - 1);
}

void TData::DeleteLast() {
    if (FItemCount > 0) Delete(FItemCount - 1);
}

void TData::Replace(int Index, const void* Item) {
    // Copies the item size, not the wider slot, so Item needs no padding.
    if (void* P = Get(Index)) std::memcpy(P, Item, FItemSize);
}

std::unique_ptr<TObject> TData::ReplaceObject(int Index, std::unique_ptr<TObject> Object) {
    if (Index >= FItemCount) return Object;
    std::unique_ptr<TObject> Old(GetObject(Index));
    TObject* Raw = Object.release();
    std::memcpy(Slot(Index), &Raw, sizeof Raw);
    return Old;
}

void TData::Swap(int Index1, int Index2) {
    assert(Index1 >= 0 && Index1 < FItemCount && Index2 >= 0 && Index2 < FItemCount);
    std::uint8_t* A = Slot(Index1);
    std::uint8_t* B = Slot(Index2);
    for (std::uint32_t i = 0; i < FItemSize; ++i)
        std::swap(A[i], B[i]);
}

void TData::Next(void*& P) {
    // Counts even when P is already null, so Index() equals the count once the walk has passed the
    // last item.
    ++FObjectCounter;
    if (!P) return;
    std::uint8_t* N = static_cast<std::uint8_t*>(P) + FItemMemSize;
    P = N < Slot(FItemCount) ? N : nullptr;
}

TObject* TData::First() {
    FObjectCounter = 0;
    return GetObject(0);
}

TObject* TData::Next() {
    return GetObject(++FObjectCounter);
}

std::unique_ptr<TObject> TData::GetAndDeleteFirst() {
    std::unique_ptr<TObject> Object(First());
    // Delete drops the slot without freeing the object, leaving the returned pointer as sole
    // owner.
    if (Object) DeleteFirst();
    return Object;
}
