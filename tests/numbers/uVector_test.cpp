/*
 * Pins down the arithmetic on TVector and the conversion of long double to 64-bit integers. Binary
 * operations run through one table of operands and results, which also fixes what empty, zero, NaN
 * and infinite operands give; the remaining functions are checked by direct calls.
 */
#include "numbers/uVector.h"

#include "NumbersTestSupport.h"

#include <cstdint>
#include <limits>

namespace {

using TBinary = TVector (*)(const TVector&, const TVector&);

struct TBinaryCase {
    const char* Label;
    TBinary Operation;
    TVector A, B, Expected;
};

TEST(Vector, ElementwiseAndScalarOperations) {
    // Missing elements count as 0 in sums and differences, while multiplication and division use
    // the sum of the second operand: {1, 2} times {3, 4} is {1, 2} times 7. The remainder takes
    // the divisor's sign, so -7 mod 3 is 2 and 7 mod -3 is -2. VectorLog takes the base first.
    const TBinaryCase Cases[] = {
        {"add pads the shorter", VectorAdd, {1, 2}, {10}, {11, 2}},
        {"add to empty", VectorAdd, {}, {3, 4}, {3, 4}},
        {"sub from empty", VectorSub, {}, {5}, {-5}},
        {"mul by the sum", VectorMul, {1, 2}, {3, 4}, {7, 14}},
        {"mul of empty", VectorMul, {}, {5}, {}},
        {"mul by empty", VectorMul, {5}, {}, {0}},
        {"div of empty", VectorDiv, {}, {5}, {}},
        {"div by the sum", VectorDiv, {3, 6}, {1, 2}, {1, 2}},
        {"div by zero", VectorDiv, {1, -1, 0, NaN}, {0}, {Inf, -Inf, 0, -Inf}},
        {"div by empty", VectorDiv, {1}, {}, {Inf}},
        {"div by a sum of zero", VectorDiv, {-2}, {1, -1}, {-Inf}},
        {"div by NaN", VectorDiv, {1}, {NaN}, {Inf}},
        {"mod", VectorMod, {7, -7, 7.5}, {3}, {1, 2, 1.5}},
        {"mod negative divisor", VectorMod, {7}, {-3}, {-2}},
        {"mod by zero", VectorMod, {7, -7, 0}, {0}, {Inf, -Inf, 0}},
        {"mod by inf", VectorMod, {5}, {Inf}, {5}},
        {"power negative base", VectorPower, {-2}, {3}, {-8}},
        {"power 0^0", VectorPower, {0}, {0}, {1}},
        {"power negative exponent", VectorPower, {2}, {-2}, {0.25}},
        {"power zero base fraction", VectorPower, {0}, {0.5}, {0}},
        {"power of empties", VectorPower, {}, {}, {1}},
        {"power uses first elements", VectorPower, {3, 9}, {2, 9}, {9}},
        {"power large whole exponent", VectorPower, {1}, {2147483647}, {1}},
        {"log base 2", VectorLog, {2}, {8}, {3}},
    };
    for (const TBinaryCase& Case : Cases)
        EXPECT_TRUE(VectorsMatch(Case.Operation(Case.A, Case.B), Case.Expected)) << Case.Label;
}

TEST(Vector, UnaryOperationsAndSums) {
    EXPECT_EQ(VectorNeg({1, -2}), (TVector{-1, 2}));
    EXPECT_EQ(VectorSqr({-3, 0.5}), (TVector{9, 0.25}));
    EXPECT_EQ(VectorSqrt({16, 0}), (TVector{4, 0}));
    EXPECT_EQ(VectorFirst({}), 0);
    EXPECT_EQ(VectorFirst({4, 5}), 4);
    EXPECT_EQ(VectorSum({}), 0);
    EXPECT_EQ(VectorSum({1, 2, 3.5}), 6.5);
    EXPECT_EQ(VectorCompare({1, 2}, {4}), -1);
    EXPECT_EQ(ScalarVector(2), TVector{2});
}

TEST(Vector, SquareRootOfTwoByPowerIsCorrectlyRounded) {
    // source: sqrt(2) to 20 digits; the extended type holds about 19.3.
    const long double Root2 = 1.4142135623730950488L;
    const long double Got = VectorFirst(VectorPower({2}, {0.5}));
    // The tolerance is relative and lets the result miss by at most one step of long double. Where
    // that type is the extended one, a root computed in double would be too coarse to pass.
    EXPECT_LE(std::fabs(Got - Root2), std::numeric_limits<long double>::epsilon() * Root2);
}

TEST(Vector, IntegerConversionsWrapAround) {
    constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // WrapToInt64 cuts off the fraction, RoundToInt64 goes to the nearest integer and to the even
    // one on a tie. Both then reduce modulo 2^64, so 2^64 + 8 gives 8 and -2^63 - 1 gives Max. NaN
    // and the infinities give Min.
    struct TCase {
        long double X;
        std::int64_t Wrapped, Rounded;
    } Cases[] = {
        {2.5L, 2, 2},
        {3.5L, 3, 4},
        {-2.5L, -2, -2},
        {-0.7L, 0, -1},
        {0x1p63L, Min, Min},
        {0x1p64L + 8, 8, 8},
        {-0x1p63L - 1, Max, Max},
        {0x1p66L + 0x1p63L + 1024, Min + 1024, Min + 1024},
        {-0x1p66L - 8, -8, -8},
        {NaN, Min, Min},
        {Inf, Min, Min},
        {-Inf, Min, Min},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(WrapToInt64(Case.X), Case.Wrapped) << static_cast<double>(Case.X);
        EXPECT_EQ(RoundToInt64(Case.X), Case.Rounded) << static_cast<double>(Case.X);
    }
}

} // namespace
