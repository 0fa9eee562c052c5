#include "text/uSorts.h"

#include <algorithm>
#include <cassert>
#include <cwchar>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Up to this count the stable numeric sort inserts; from one more on it merges.
constexpr std::size_t InsertionSortUpTo = 71;
// The comparison sorts keep their merge buffer between calls, so that sorting a list again
// does not allocate; a sort of more items than this gives the memory back afterwards.
constexpr std::size_t KeepMergeBufferUpTo = 262144;

thread_local std::vector<TIndex> MergeBuffer;

template <class TKey> class TKeySort {
  public:
    TKeySort(std::span<TIndex> Index, std::span<TKey> Key) : FIndex(Index), FKey(Key) {}

    void Swap(std::size_t I, std::size_t J) {
        std::swap(FIndex[I], FIndex[J]);
        std::swap(FKey[I], FKey[J]);
    }

    void QuickSort(std::ptrdiff_t L, std::ptrdiff_t R) {
        while (R > L) {
            if (R - L == 1) {
                if (FKey[R] < FKey[L]) Swap(L, R);
                return;
            }
            if (R - L == 2) {
                if (FKey[L + 2] < FKey[L]) Swap(L, L + 2);
                if (FKey[L + 1] < FKey[L])
                    Swap(L, L + 1);
                else if (FKey[L + 2] < FKey[L + 1])
                    Swap(L + 1, L + 2);
                return;
            }
            const TKey Pivot = FKey[L + (R - L) / 2];
            std::ptrdiff_t I = L, J = R;
            do {
                // The bounds matter only for keys without an order (NaN).
                while (I < R && FKey[I] < Pivot)
                    ++I;
                while (J > L && Pivot < FKey[J])
                    --J;
                if (I <= J) {
                    if (FKey[J] < FKey[I]) Swap(I, J);
                    ++I;
                    --J;
                }
            } while (I <= J);
            // The smaller part recursively, the larger by looping: the stack stays
            // logarithmic whatever the keys.
            if (J - L < R - I) {
                QuickSort(L, J);
                L = I;
            } else {
                QuickSort(I, R);
                R = J;
            }
        }
    }

    void InsertionSort() {
        for (std::size_t i = 1; i < FKey.size(); ++i) {
            const TKey Key = FKey[i];
            const TIndex Index = FIndex[i];
            std::size_t j = i;
            for (; j > 0 && Key < FKey[j - 1]; --j) {
                FKey[j] = FKey[j - 1];
                FIndex[j] = FIndex[j - 1];
            }
            FKey[j] = Key;
            FIndex[j] = Index;
        }
    }

    void MergeSort() {
        FKeyBuffer.resize(FKey.size());
        FIndexBuffer.resize(FKey.size());
        MergeSort(0, FKey.size() - 1);
    }

  private:
    void MergeSort(std::size_t L, std::size_t R) {
        if (L >= R) return;
        const std::size_t M = L + (R - L) / 2;
        MergeSort(L, M);
        MergeSort(M + 1, R);
        std::copy(FKey.begin() + L, FKey.begin() + R + 1, FKeyBuffer.begin() + L);
        std::copy(FIndex.begin() + L, FIndex.begin() + R + 1, FIndexBuffer.begin() + L);
        std::size_t Left = L, Right = M + 1;
        for (std::size_t k = L; k <= R; ++k) {
            // Right only when strictly smaller: equal keys keep their order.
            const bool TakeRight = Left > M || (Right <= R && FKeyBuffer[Right] < FKeyBuffer[Left]);
            const std::size_t From = TakeRight ? Right++ : Left++;
            FKey[k] = FKeyBuffer[From];
            FIndex[k] = FIndexBuffer[From];
        }
    }

    std::span<TIndex> FIndex;
    std::span<TKey> FKey;
    std::vector<TKey> FKeyBuffer;
    std::vector<TIndex> FIndexBuffer;
};

template <class TKey>
void SortKeys(bool Stable, bool Reverse, std::span<TIndex> AIndex, std::span<TKey> AValue) {
    assert(AValue.size() >= AIndex.size());
    const std::size_t N = AIndex.size();
    if (N < 2) return;
    std::span<TKey> Keys = AValue.first(N);
    TKeySort<TKey> Sort(AIndex, Keys);
    if (!Stable)
        Sort.QuickSort(0, static_cast<std::ptrdiff_t>(N) - 1);
    else if (N <= InsertionSortUpTo)
        Sort.InsertionSort();
    else
        Sort.MergeSort();
    if (Reverse) {
        std::reverse(AIndex.begin(), AIndex.end());
        std::reverse(Keys.begin(), Keys.end());
    }
}

template <class TCompare>
void MergeIndexes(std::span<TIndex> AIndex, const TCompare& Compare, std::size_t L, std::size_t R) {
    if (L >= R) return;
    const std::size_t M = L + (R - L) / 2;
    MergeIndexes(AIndex, Compare, L, M);
    MergeIndexes(AIndex, Compare, M + 1, R);
    std::copy(AIndex.begin() + L, AIndex.begin() + R + 1, MergeBuffer.begin() + L);
    std::size_t Left = L, Right = M + 1;
    for (std::size_t k = L; k <= R; ++k) {
        const bool TakeRight =
            Left > M || (Right <= R && Compare(MergeBuffer[Left], MergeBuffer[Right]) > 0);
        AIndex[k] = MergeBuffer[TakeRight ? Right++ : Left++];
    }
}

// The comparison sorts' merge sort over the whole of AIndex, with the merge buffer kept or
// given back. The comparison is a template so that the string sorts compare their keys
// directly, without a call through a function object for each comparison.
template <class TCompare> void MergeSortIndexes(std::span<TIndex> AIndex, const TCompare& Compare) {
    const std::size_t N = AIndex.size();
    if (N < 2) return;
    if (MergeBuffer.size() < N) MergeBuffer.resize(N);
    MergeIndexes(AIndex, Compare, 0, N - 1);
    if (N > KeepMergeBufferUpTo) {
        MergeBuffer.clear();
        MergeBuffer.shrink_to_fit();
    }
}

// The text as wide characters of the C library: surrogate pairs joined into one code point.
void ToWide(const std::u16string& S, std::wstring& Wide) {
    Wide.clear();
    for (std::size_t i = 0; i < S.size(); ++i) {
        const char32_t C = S[i];
        if (C >= 0xD800 && C < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 &&
            S[i + 1] < 0xE000) {
            Wide.push_back(
                static_cast<wchar_t>(0x10000 + ((C - 0xD800) << 10) + (S[i + 1] - 0xDC00)));
            ++i;
        } else {
            Wide.push_back(static_cast<wchar_t>(C));
        }
    }
}

// The collation keys of the strings being sorted, all in one block: comparing two keys with
// wcscmp orders as wcscoll orders their texts, so each text is prepared once instead of at
// every comparison, and the keys of a long list lie together instead of in one allocation
// each.
class TCollationKeys {
  public:
    explicit TCollationKeys(std::size_t Count) : FStart(Count), FLength(Count) {}

    // The key of S under LC_COLLATE becomes the key of Index.
    void Set(TIndex Index, const std::u16string& S) {
        ToWide(S, FWide);
        const std::size_t Start = FPool.size();
        // Room for the keys of most locales at the first try.
        std::size_t Room = FWide.size() * 4 + 1;
        FPool.resize(Start + Room);
        std::size_t Length = std::wcsxfrm(FPool.data() + Start, FWide.c_str(), Room);
        if (Length >= Room) {
            Room = Length + 1;
            FPool.resize(Start + Room);
            Length = std::wcsxfrm(FPool.data() + Start, FWide.c_str(), Room);
        }
        FPool.resize(Start + Length);
        FStart[static_cast<std::size_t>(Index)] = Start;
        FLength[static_cast<std::size_t>(Index)] = Length;
    }

    // Valid once every key is set.
    std::wstring_view Key(TIndex Index) const {
        return {FPool.data() + FStart[static_cast<std::size_t>(Index)],
                FLength[static_cast<std::size_t>(Index)]};
    }

  private:
    std::vector<wchar_t> FPool;
    std::vector<std::size_t> FStart, FLength;
    std::wstring FWide;
};

// For each index of AIndex, the rank of its string's collation key among the distinct keys:
// equal keys share a rank and ranks order as the keys do. A sort then compares two numbers
// instead of two keys, and only the distinct keys are compared, once each while ranking.
std::vector<std::uint32_t> CollationRanks(std::span<const TIndex> AIndex,
                                          std::span<const std::u16string> Strings) {
    TCollationKeys Keys(Strings.size());
    for (TIndex Index : AIndex)
        Keys.Set(Index, Strings[static_cast<std::size_t>(Index)]);
    std::unordered_map<std::wstring_view, std::uint32_t> Ids;
    std::vector<std::wstring_view> Distinct;
    std::vector<std::uint32_t> Rank(Strings.size());
    for (TIndex Index : AIndex) {
        const auto [It, New] = Ids.try_emplace(Keys.Key(Index), std::uint32_t(Distinct.size()));
        if (New) Distinct.push_back(It->first);
        Rank[static_cast<std::size_t>(Index)] = It->second;
    }
    std::vector<std::uint32_t> Order(Distinct.size());
    std::iota(Order.begin(), Order.end(), 0u);
    // Keys hold no 0, so the views order as wcscmp orders the keys.
    std::sort(Order.begin(), Order.end(),
              [&Distinct](std::uint32_t A, std::uint32_t B) { return Distinct[A] < Distinct[B]; });
    std::vector<std::uint32_t> RankOfId(Distinct.size());
    for (std::uint32_t R = 0; R < Order.size(); ++R)
        RankOfId[Order[R]] = R;
    for (TIndex Index : AIndex)
        Rank[static_cast<std::size_t>(Index)] = RankOfId[Rank[static_cast<std::size_t>(Index)]];
    return Rank;
}

} // namespace

void SortInt32(bool Stable, bool Reverse, std::span<TIndex> AIndex,
               std::span<std::int32_t> AValue) {
    SortKeys(Stable, Reverse, AIndex, AValue);
}

void SortUInt32(bool Stable, bool Reverse, std::span<TIndex> AIndex,
                std::span<std::uint32_t> AValue) {
    SortKeys(Stable, Reverse, AIndex, AValue);
}

void SortDouble(bool Stable, bool Reverse, std::span<TIndex> AIndex, std::span<double> AValue) {
    SortKeys(Stable, Reverse, AIndex, AValue);
}

void SortIndexes(std::span<TIndex> AIndex, const TIndexCompare& Compare, bool Reverse) {
    if (AIndex.size() < 2) return;
    MergeSortIndexes(AIndex, Compare);
    if (Reverse) std::reverse(AIndex.begin(), AIndex.end());
}

void SortStrings(std::span<TIndex> AIndex, std::span<const std::u16string> AStrings, bool Reverse) {
    if (AIndex.size() < 2) return;
    const std::span<const std::u16string> Keys[] = {AStrings};
    SortStringsByKeys(AIndex, Keys, {false});
    if (Reverse) std::reverse(AIndex.begin(), AIndex.end());
}

void SortStringsByKeys(std::span<TIndex> AIndex,
                       std::span<const std::span<const std::u16string>> Keys,
                       const std::vector<bool>& Descending) {
    assert(Descending.size() >= Keys.size());
    if (AIndex.size() < 2 || Keys.empty()) return;
    std::vector<std::vector<std::uint32_t>> Ranks;
    Ranks.reserve(Keys.size());
    for (std::span<const std::u16string> Strings : Keys)
        Ranks.push_back(CollationRanks(AIndex, Strings));
    MergeSortIndexes(AIndex, [&Ranks, &Descending](TIndex Left, TIndex Right) {
        for (std::size_t K = 0; K < Ranks.size(); ++K) {
            const std::uint32_t L = Ranks[K][static_cast<std::size_t>(Left)],
                                R = Ranks[K][static_cast<std::size_t>(Right)];
            if (L != R) return (L > R) == Descending[K] ? -1 : 1;
        }
        return 0;
    });
}

bool FindSorted(std::span<const std::int32_t> AValue, int& FromV, int& ToV, bool FindGroup,
                std::int32_t Value) {
    int L = FromV, R = ToV;
    if (R < L) {
        ToV = FromV;
        return false;
    }
    int M;
    for (;;) {
        if (AValue[L] == AValue[R]) {
            M = L + (R - L) / 2;
        } else {
            // Where Value would lie if the values grew evenly; 64 bits hold the product.
            const std::int64_t Guess = L + (std::int64_t(Value) - AValue[L]) * (R - L) /
                                               (std::int64_t(AValue[R]) - AValue[L]);
            M = static_cast<int>(std::clamp<std::int64_t>(Guess, L, R));
        }
        if (AValue[M] < Value) {
            L = M + 1;
            if (L > R) break;
        } else if (AValue[M] > Value) {
            R = M - 1;
            if (R < L) {
                L = M;
                break;
            }
        } else {
            if (!FindGroup) {
                FromV = ToV = M;
            } else {
                FromV = static_cast<int>(
                    std::lower_bound(AValue.begin() + L, AValue.begin() + M, Value) -
                    AValue.begin());
                ToV = static_cast<int>(
                          std::upper_bound(AValue.begin() + M, AValue.begin() + R + 1, Value) -
                          AValue.begin()) -
                      1;
            }
            return true;
        }
    }
    FromV = L;
    ToV = L - 1;
    return false;
}
