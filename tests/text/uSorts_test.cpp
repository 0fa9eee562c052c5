/*
 * Checks sorts that order a list of row indexes, together with a search in sorted values. The
 * numeric sorts move the keys along with the indexes, whereas the string and callback sorts leave
 * the data alone and only rearrange the indexes. Most tests start from the identity order, so the
 * result reads directly as the original row numbers, and ties show whether a sort is stable.
 * Larger cases are compared with the standard library on pseudo-random data from fixed seeds,
 * which repeats on each run.
 */
#include "text/uSorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives 0 to N - 1, so that entry i refers to key i before sorting.
std::vector<TIndex> Identity(std::size_t N) {
    std::vector<TIndex> Index(N);
    std::iota(Index.begin(), Index.end(), 0);
    return Index;
}

// Runs one of the numeric sorts on keys converted to its key type.
template <class TKey>
void SortAs(bool Stable, bool Reverse, std::vector<TIndex>& Index, std::vector<TKey>& Keys) {
    // The choice is made at compile time: the branches not taken are discarded, otherwise passing
    // a vector of another key type to them would not compile.
    if constexpr (std::is_same_v<TKey, std::int32_t>)
        SortInt32(Stable, Reverse, Index, Keys);
    else if constexpr (std::is_same_v<TKey, std::uint32_t>)
        SortUInt32(Stable, Reverse, Index, Keys);
    else
        SortDouble(Stable, Reverse, Index, Keys);
}

template <class TKey> class NumericSort : public ::testing::Test {};
using KeyTypes = ::testing::Types<std::int32_t, std::uint32_t, double>;
// Runs the typed tests below once for each of the three key types, which they see as TypeParam.
TYPED_TEST_SUITE(NumericSort, KeyTypes);

TYPED_TEST(NumericSort, SortsIndexesWithTheirKeysAndReverses) {
    for (bool Stable : {false, true}) {
        std::vector<TIndex> Index = Identity(3);
        std::vector<TypeParam> Keys{3, 1, 2};
        SortAs(Stable, false, Index, Keys);
        EXPECT_EQ(Keys, (std::vector<TypeParam>{1, 2, 3}));
        // The smallest key, 1, came from row 1, then 2 from row 2 and 3 from row 0.
        EXPECT_EQ(Index, (std::vector<TIndex>{1, 2, 0}));

        // Both vectors were rearranged by the first sort and have to be set up again.
        Index = Identity(3);
        Keys = {3, 1, 2};
        SortAs(Stable, true, Index, Keys);
        EXPECT_EQ(Keys, (std::vector<TypeParam>{3, 2, 1}));
        EXPECT_EQ(Index, (std::vector<TIndex>{0, 2, 1}));
    }
}

TYPED_TEST(NumericSort, StableSortsKeepEqualKeysInOrder) {
    // 50 items go through insertion, 100 through merging.
    for (std::size_t N : {50u, 100u}) {
        std::vector<TIndex> Index = Identity(N);
        std::vector<TypeParam> Keys(N, 7);
        SortAs(true, false, Index, Keys);
        EXPECT_EQ(Index, Identity(N)) << N;
        // The sort above left the order as it was, so this one starts from the identity too.
        // Reversing turns the whole ascending result around, ties included: equal keys come out
        // last to first.
        SortAs(true, true, Index, Keys);
        std::vector<TIndex> Reversed = Identity(N);
        std::reverse(Reversed.begin(), Reversed.end());
        EXPECT_EQ(Index, Reversed) << N;
    }
}

TYPED_TEST(NumericSort, AgreesWithAStableReferenceSort) {
    std::mt19937 Random(42);
    // Zero and one check that an empty list and a single item are accepted.
    for (std::size_t N : {0u, 1u, 2u, 3u, 4u, 5u, 71u, 72u, 1000u}) {
        for (bool Stable : {false, true}) {
            std::vector<TypeParam> Keys(N);
            // Few distinct keys, so that many are equal.
            for (TypeParam& Key : Keys)
                Key = static_cast<TypeParam>(Random() % 20);
            // The sort moves the keys, so the row numbers can be checked only against a copy in
            // the old order.
            const std::vector<TypeParam> Original = Keys;
            std::vector<TIndex> Index = Identity(N);
            SortAs(Stable, false, Index, Keys);

            std::vector<TIndex> Expected = Identity(N);
            std::stable_sort(Expected.begin(), Expected.end(),
                             [&](TIndex A, TIndex B) { return Original[A] < Original[B]; });
            // An unstable sort may order equal keys as it likes, so here only the key values are
            // compared, and that each index still leads to a key of the same value. The exact
            // order of the indexes is required of the stable sort alone.
            for (std::size_t i = 0; i < N; ++i) {
                EXPECT_EQ(Keys[i], Original[Expected[i]]) << N << " at " << i;
                EXPECT_EQ(Keys[i], Original[Index[i]]) << N << " at " << i;
            }
            if (Stable) {
                EXPECT_EQ(Index, Expected) << N;
            }
        }
    }
}

TEST(NumericSort, OrdersByTheKeyTypesOwnRange) {
    std::vector<TIndex> Index = Identity(2);
    // Compared as a signed number the first key would be -1 and stay in front.
    std::vector<std::uint32_t> Unsigned{4294967295u, 0};
    SortUInt32(false, false, Index, Unsigned);
    EXPECT_EQ(Unsigned, (std::vector<std::uint32_t>{0, 4294967295u}));

    Index = Identity(2);
    // The opposite case: compared as unsigned, -1 would be the largest key and come last.
    std::vector<std::int32_t> Signed{0, -1};
    SortInt32(false, false, Index, Signed);
    EXPECT_EQ(Signed, (std::vector<std::int32_t>{-1, 0}));

    Index = Identity(3);
    // Cut to whole numbers, 0.5 and 0.25 would be equal and a stable sort would leave them in the
    // wrong order.
    std::vector<double> Real{0.5, -1e300, 0.25};
    SortDouble(true, false, Index, Real);
    EXPECT_EQ(Index, (std::vector<TIndex>{1, 2, 0}));
}

// Sets LC_COLLATE for one test and restores it.
class CollationLocale {
  public:
    // Members are initialised in the order of their declaration, so FSaved must stay before FSet:
    // the old name has to be read before the new locale replaces it. A locale that cannot be set
    // gives a null pointer and so false in FSet.
    explicit CollationLocale(const char* Name)
        : FSaved(std::setlocale(LC_COLLATE, nullptr)), FSet(std::setlocale(LC_COLLATE, Name)) {}
    ~CollationLocale() { std::setlocale(LC_COLLATE, FSaved.c_str()); }
    bool Set() const { return FSet; }

  private:
    std::string FSaved;
    bool FSet;
};

TEST(SortStrings, FollowsCodePointsInThePlainLocaleAndIsStable) {
    CollationLocale Locale("C");
    // U+FFFD comes before U+1F600 by code point although its UTF-16 unit is larger.
    const std::vector<std::u16string> Strings{u"b", u"B", u"a", u"\U0001F600", u"\uFFFD", u"a"};
    std::vector<TIndex> Index = Identity(Strings.size());
    SortStrings(Index, Strings, false);
    // "B" is 42 hexadecimal and comes before the small letters. The two "a", rows 2 and 5, keep
    // their order; in the reversed result below they are turned around with the rest.
    EXPECT_EQ(Index, (std::vector<TIndex>{1, 2, 5, 0, 4, 3}));
    Index = Identity(Strings.size());
    SortStrings(Index, Strings, true);
    EXPECT_EQ(Index, (std::vector<TIndex>{3, 4, 0, 5, 2, 1}));
}

TEST(SortStrings, SortsOnlyTheGivenIndexes) {
    CollationLocale Locale("C");
    const std::vector<std::u16string> Strings{u"d", u"c", u"b", u"a"};
    // The list need not cover all strings: rows 3, 0 and 2 hold "a", "d" and "b", and row 1 must
    // not appear in the result.
    std::vector<TIndex> Index{3, 0, 2};
    SortStrings(Index, Strings, false);
    EXPECT_EQ(Index, (std::vector<TIndex>{3, 2, 0}));
    std::vector<TIndex> One{1};
    SortStrings(One, Strings, true);
    EXPECT_EQ(One, std::vector<TIndex>{1});
}

TEST(SortStrings, FollowsTheLanguageOfTheLocale) {
    // The build compiles this locale into the build tree, so no installed locale is needed.
    setenv("LOCPATH", DAYLARK_TEST_LOCALE_DIR, 1);
    // Has to come after LOCPATH is set, because the C library looks there when this constructor
    // loads the locale.
    CollationLocale Locale("en_US.UTF-8");
    ASSERT_TRUE(Locale.Set()) << "the test locale en_US.UTF-8 was not built";
    const std::vector<std::u16string> Strings{u"c", u"B", u"a", u"\u00e1"};
    std::vector<TIndex> Index = Identity(Strings.size());
    SortStrings(Index, Strings, false);
    // The language puts "á" next to "a" and "B" before "c". By code point "B" would be first and
    // "á" last.
    EXPECT_EQ(Index, (std::vector<TIndex>{2, 3, 1, 0}));
}

TEST(SortStringsByKeys, EachKeyInItsDirectionAmongTheTiesOfTheOnesBefore) {
    CollationLocale Locale("C");
    const std::vector<std::u16string> Group{u"b", u"a", u"b", u"a", u"b", u"a"};
    const std::vector<std::u16string> Name{u"x", u"y", u"y", u"x", u"x", u"y"};
    // The first key decides, and the second is consulted only among rows equal in it.
    const std::span<const std::u16string> Keys[] = {Group, Name};
    const struct {
        std::vector<bool> Descending;
        std::vector<TIndex> Order;
    } Cases[] = {
        // Rows 0 and 4 and rows 1 and 5 are equal in both keys and keep their order.
        {{false, false}, {3, 1, 5, 0, 4, 2}},
        {{false, true}, {1, 5, 3, 2, 0, 4}},
        {{true, false}, {0, 4, 2, 3, 1, 5}},
        {{true, true}, {2, 0, 4, 1, 5, 3}},
    };
    for (const auto& Case : Cases) {
        std::vector<TIndex> Index = Identity(Group.size());
        // With both keys ascending, group "a" has rows 1, 3 and 5 named y, x, y, which gives 3, 1,
        // 5; group "b" then gives 0, 4, 2. Unlike the reversed sorts above, a descending key
        // leaves full ties in their original order.
        SortStringsByKeys(Index, Keys, Case.Descending);
        EXPECT_EQ(Index, Case.Order) << Case.Descending[0] << Case.Descending[1];
    }
}

TEST(SortIndexes, UsesTheCallersComparisonAndIsStable) {
    const std::vector<std::string> Words{"ccc", "a", "bb", "d", "ee"};
    std::vector<TIndex> Index = Identity(Words.size());
    SortIndexes(
        Index,
        [&](TIndex L, TIndex R) {
            // The lengths are made signed before subtracting: 1 - 3 has to be negative, and in the
            // unsigned size type it would wrap to a huge number.
            return static_cast<int>(Words[L].size()) - static_cast<int>(Words[R].size());
        },
        false);
    EXPECT_EQ(Index, (std::vector<TIndex>{1, 3, 2, 4, 0}));
}

TEST(FindSorted, FindsValuesGroupsAndInsertionPoints) {
    // FromV and ToV go in as the inclusive range to search and come out as the place found. For a
    // missing value FromV is where it would be inserted and ToV is one less: 5 belongs before the
    // 7 at index 4, which gives 4 and 3. The bounds must be signed, as 0 gives -1.
    const std::vector<std::int32_t> Values{1, 3, 3, 3, 7};
    struct TCase {
        std::int32_t Value;
        bool FindGroup;
        bool Found;
        int FromV, ToV;
    } Cases[] = {
        {3, true, true, 1, 3},   {5, true, false, 4, 3}, {0, false, false, 0, -1},
        {8, false, false, 5, 4}, {1, false, true, 0, 0}, {7, true, true, 4, 4},
    };
    for (const TCase& Case : Cases) {
        int FromV = 0, ToV = 4;
        EXPECT_EQ(FindSorted(Values, FromV, ToV, Case.FindGroup, Case.Value), Case.Found)
            << Case.Value;
        EXPECT_EQ(FromV, Case.FromV) << Case.Value;
        EXPECT_EQ(ToV, Case.ToV) << Case.Value;
    }
    // Without FindGroup it is left open which of the three equal items is returned, so only the
    // value and the one-item range are checked.
    int FromV = 0, ToV = 4;
    ASSERT_TRUE(FindSorted(Values, FromV, ToV, false, 3));
    EXPECT_EQ(Values[FromV], 3);
    EXPECT_EQ(FromV, ToV);

    // A range whose start lies past its end is empty, so nothing is found although index 2 holds a
    // 3.
    FromV = 2;
    ToV = 1;
    EXPECT_FALSE(FindSorted(Values, FromV, ToV, false, 3));
    EXPECT_EQ(ToV, 2);
}

TEST(FindSorted, AgreesWithBisectionOnUnevenValues) {
    std::mt19937 Random(7);
    std::vector<std::int32_t> Values(500);
    // About a third of the values are spread out by a factor of 100000 and the others lie close
    // together. The largest product, 199900000, still fits in 32 bits.
    for (std::int32_t& V : Values)
        V = static_cast<std::int32_t>(Random() % 2000) * (Random() % 3 == 0 ? 100000 : 1) - 1000000;
    // With both ends of the 32-bit range present, the difference between the last and the first
    // value no longer fits in 32 bits.
    Values.push_back(2147483647);
    Values.push_back(-2147483647 - 1);
    std::sort(Values.begin(), Values.end());
    for (int k = 0; k < 2000; ++k) {
        // Odd rounds take a value that is surely present; even rounds take random 32 bits, which
        // are seldom in the list.
        const std::int32_t Value =
            k % 2 ? Values[Random() % Values.size()] : static_cast<std::int32_t>(Random());
        int FromV = 0, ToV = static_cast<int>(Values.size()) - 1;
        const bool Found = FindSorted(Values, FromV, ToV, true, Value);
        const auto Lower = std::lower_bound(Values.begin(), Values.end(), Value);
        const auto Upper = std::upper_bound(Values.begin(), Values.end(), Value);
        ASSERT_EQ(Found, Lower != Upper) << Value;
        EXPECT_EQ(FromV, Lower - Values.begin()) << Value;
        // Upper is one past the last equal item. For a missing value the range ends just before
        // the insertion point, so it is empty.
        EXPECT_EQ(ToV, (Found ? Upper : Lower) - Values.begin() - 1) << Value;
    }
}

} // namespace
