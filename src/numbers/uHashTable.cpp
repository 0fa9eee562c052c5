/*
 * Keeps keys and values in two parallel arrays of raw bytes, where one index addresses both halves
 * of an entry. Add and Find compute that index the same way, so an entry is found only while the
 * capacity stays what it was when the entry was added.
 */
#include "numbers/uHashTable.h"

#include <algorithm>
#include <cstring>

THashTable::THashTable(std::int32_t InitialCapacity, std::uint32_t ValueSize)
    : FCapacity(std::max(InitialCapacity, 0)) {
    FKeys.SetItemSize(sizeof(std::uint32_t));
    FValues.SetItemSize(ValueSize);
    FKeys.SetCount(FCapacity);
    FValues.SetCount(FCapacity);
}

std::uint32_t THashTable::KeyAt(std::int32_t Index) const {
    std::uint32_t Key;
    std::memcpy(&Key, FKeys.Get(Index), sizeof Key);
    return Key;
}

void THashTable::Add(std::uint32_t Key, const void* Data) {
    // Counted before anything is stored, so replacements count too: three calls on two slots give
    // a load factor of 1.5.
    ++FCount;
    if (FCapacity == 0) return;
    const auto Slot = static_cast<std::int32_t>(Key % static_cast<std::uint32_t>(FCapacity));
    FKeys.Replace(Slot, &Key);
    FValues.Replace(Slot, Data);
}

void* THashTable::Find(std::uint32_t Key) {
    if (FCapacity == 0) return nullptr;
    FFindIndex = static_cast<std::int32_t>(Key % static_cast<std::uint32_t>(FCapacity));
    // Key 0 matches a free slot 0, so the caller then gets a zeroed value instead of null.
    return KeyAt(FFindIndex) == Key ? FValues.Get(FFindIndex) : nullptr;
}

void* THashTable::FindNext() {
    ++FFindIndex;
    return nullptr;
}

void THashTable::Clear() {
    // Releasing and re-creating the slots zero-fills them.
    FKeys.SetCount(0);
    FValues.SetCount(0);
    FKeys.SetCount(FCapacity);
    FValues.SetCount(FCapacity);
    FCount = 0;
    FFindIndex = 0;
}

void* THashTable::Get(std::int32_t Index) const {
    return Index >= 0 && Index < FCapacity ? FValues.Get(Index) : nullptr;
}

double THashTable::LoadFactor() const {
    return FCapacity > 0 ? static_cast<double>(FCount) / FCapacity : 1.0;
}

TArrayOfKey THashTable::GetUsedKeyIndexes() const {
    TArrayOfKey Slots;
    for (std::int32_t i = 0; i < FCapacity; ++i)
        if (KeyAt(i) != 0) Slots.push_back(static_cast<std::uint32_t>(i));
    return Slots;
}
