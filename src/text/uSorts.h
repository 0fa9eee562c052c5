#pragma once
// Index sorts: the caller fills an array of indexes (usually 0, 1, 2, ...) and the sort puts
// them into the order of their keys, so that the caller can reorder its own records. Also an
// interpolating search over sorted 32-bit values.
//
// The number of items is the length of the index array; a key array holds one key per index,
// at the same positions, and is at least as long.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

using TIndex = std::int32_t;
// Negative, 0 or positive as the item of the first index comes before, with or after the
// item of the second.
using TIndexCompare = std::function<int(TIndex Left, TIndex Right)>;

// Sort AIndex and AValue together, in place, by ascending key; then, if Reverse, reverse
// both. Stable keeps equal keys in their order (insertion sort up to 71 items, merge sort
// from 72 on); otherwise a quicksort that leaves equal keys in any order.
void SortInt32(bool Stable, bool Reverse, std::span<TIndex> AIndex, std::span<std::int32_t> AValue);
void SortUInt32(bool Stable, bool Reverse, std::span<TIndex> AIndex,
                std::span<std::uint32_t> AValue);
void SortDouble(bool Stable, bool Reverse, std::span<TIndex> AIndex, std::span<double> AValue);

// Sorts AIndex so that AStrings[AIndex[0]], AStrings[AIndex[1]], ... ascend by the collation
// of the locale the program set with setlocale (LC_COLLATE), equal strings keeping their
// order; then, if Reverse, reverses AIndex. AStrings does not move. The C library's collation
// ranks punctuation by its locale's rules; in most language locales it weighs punctuation
// less than letters instead of as a symbol of its own.
void SortStrings(std::span<TIndex> AIndex, std::span<const std::u16string> AStrings, bool Reverse);
// Sorts AIndex by several keys at once, each an array of strings as AStrings above: by the
// first key, items equal in it by the second, and so on; Descending[k] turns key k round.
// Items equal in every key keep their order. Each string is prepared for comparison once.
void SortStringsByKeys(std::span<TIndex> AIndex,
                       std::span<const std::span<const std::u16string>> Keys,
                       const std::vector<bool>& Descending);
// The same with the caller's comparison of two index values.
void SortIndexes(std::span<TIndex> AIndex, const TIndexCompare& Compare, bool Reverse);

// Searches Value in the ascending AValue[FromV..ToV] by interpolation. Found: true, and
// FromV = ToV = its position, or with FindGroup the first and last position holding Value.
// Not found: false, FromV = the position where Value would be inserted, ToV = FromV - 1. An
// empty range (ToV < FromV) sets ToV to FromV and gives false.
bool FindSorted(std::span<const std::int32_t> AValue, int& FromV, int& ToV, bool FindGroup,
                std::int32_t Value);
