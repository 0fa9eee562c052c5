#pragma once
// A fixed-capacity table from 32-bit keys to values of one size. A key's slot is the key
// modulo the capacity and a slot holds one key and one value: a later Add to a taken slot
// replaces what it held, and there is no chaining. Key 0 marks a free slot. The callers
// choose keys that do not share a slot (the namespace's built-in names all fall apart at the
// capacity it uses), so lookups cost one slot and never probe.

#include "services/uData.h"

#include <cstdint>
#include <vector>

using TArrayOfKey = std::vector<std::uint32_t>;

class THashTable {
  public:
    // Both arrays get InitialCapacity zeroed items; values are ValueSize bytes of plain data.
    THashTable(std::int32_t InitialCapacity, std::uint32_t ValueSize);

    // Counts the addition and stores Key and a copy of the ValueSize bytes at Data in the
    // slot of Key. The capacity never grows.
    void Add(std::uint32_t Key, const void* Data);
    // The value in Key's slot when that slot holds Key, else null. The slot is remembered.
    void* Find(std::uint32_t Key);
    // A slot holds one entry, so there is never a further match; moves past the slot.
    void* FindNext();
    // Frees every slot; the capacity stays.
    void Clear();
    // The value in slot Index, null outside 0..Capacity - 1.
    void* Get(std::int32_t Index) const;
    // Count / Capacity; 1 without slots.
    double LoadFactor() const;
    // The slots whose key is not 0, in slot order.
    TArrayOfKey GetUsedKeyIndexes() const;

    // Number of Add calls since creation or Clear.
    std::int32_t Count() const { return FCount; }
    std::int32_t Capacity() const { return FCapacity; }

  private:
    std::uint32_t KeyAt(std::int32_t Index) const;

    std::int32_t FCount = 0;
    std::int32_t FCapacity;
    TData FKeys;
    TData FValues;
    std::int32_t FFindIndex = 0;
};
