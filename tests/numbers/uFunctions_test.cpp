// The built-in function libraries, called through the namespace.

#include "numbers/uArithmetic.h"
#include "numbers/uChess.h"

#include "NumbersTestSupport.h"

#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

namespace {

// The expected result where a conversion to a 64-bit integer has no valid value, as in trunc(NaN)
// or trunc(2^63). As a power of two it is exact in long double, so it can be compared without
// tolerance.
constexpr long double Int64Min = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
// Written with more digits than long double holds, so the literal rounds to the nearest value.
// Half-integer gamma results are simple multiples of it, such as Gamma(-1/2) = -2 sqrt(pi).
constexpr long double SqrtPi = 1.7724538509055160272982L;

// Results of a few extended operations: a couple of units in the last place.
constexpr long double Close = 1e-18L;

struct TCallCase {
    const char* Name;
    TFunctionArgs Args;
    // Length matters as well as value: an empty vector means no result, which is not the same as
    // {0}. Avg without arguments gives the former, Count the latter.
    TVector Expected;
    // Rows that omit it ask for an exact match, so give one only where rounding is expected.
    long double Tolerance = 0;
};

// Calls each function by name and compares through VectorsMatch instead of ==, because some rows
// expect NaN, which never equals itself. A failing row does not stop the ones after it.
void CheckCalls(std::initializer_list<TCallCase> Cases) {
    for (const TCallCase& Case : Cases) {
        std::string Label = Case.Name;
        for (const TVector& Arg : Case.Args)
            Label += " " + VectorText(Arg);
        EXPECT_TRUE(VectorsMatch(Call(Case.Name, Case.Args), Case.Expected, Case.Tolerance))
            << Label;
    }
}

// NaN does not follow the usual IEEE rules here: Equal, Less and LessOrEqual give 1 for it,
// Greater and GreaterOrEqual give 0. Only first elements are compared and an empty vector counts
// as 0, so {} equals {0, 5}. IfElse takes its last argument for 0, NaN or empty, and returns that
// vector whole.
TEST(Functions, ComparisonsAndCondition) {
    CheckCalls({
        {"Equal", {{1}, {1}}, {1}},
        {"Equal", {{1}, {2}}, {0}},
        {"Equal", {{NaN}, {1}}, {1}},
        {"Equal", {{}, {0, 5}}, {1}},
        {"Greater", {{2}, {1}}, {1}},
        {"Greater", {{NaN}, {1}}, {0}},
        {"Less", {{1}, {2}}, {1}},
        {"Less", {{2}, {2}}, {0}},
        {"Less", {{NaN}, {1}}, {1}},
        {"GreaterOrEqual", {{2}, {2}}, {1}},
        {"GreaterOrEqual", {{NaN}, {0}}, {0}},
        {"LessOrEqual", {{3}, {2}}, {0}},
        {"LessOrEqual", {{NaN}, {0}}, {1}},
        {"IfElse", {{0}, {1}, {2}}, {2}},
        {"IfElse", {{-1}, {1}, {2}}, {1}},
        {"IfElse", {{NaN}, {1}, {2}}, {2}},
        {"IfElse", {{}, {1}, {2, 3}}, {2, 3}},
        {"x", {}, {}},
    });
}

// Vectors combine in different ways. plus adds element by element and keeps the longer tail, {1,
// 2} + {10} = {11, 2}; mul scales the first vector by the sum of the second, {1, 2} * (3 + 4) =
// {7, 14}; inc changes the first element only.
TEST(Functions, Arithmetic) {
    // The rounding rows pin integer widths. floor and ceil keep the low 32 bits as a signed
    // number: floor(2^32 + 5.5) is 2^32 + 5, which leaves 5, and 2^31 becomes -2^31. trunc works
    // in 64 bits. round sends halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    CheckCalls({
        {"E", {}, {std::numbers::e_v<long double>}},
        {"C", {}, {299792458}},
        {"neg", {{1, -2}}, {-1, 2}},
        {"inv", {{0}}, {Inf}},
        {"inv", {{2, 2}}, {0.25}},
        {"plus", {{1, 2}, {10}}, {11, 2}},
        {"minus", {{}, {5}}, {-5}},
        {"mul", {{1, 2}, {3, 4}}, {7, 14}},
        {"div", {{-1}, {0}}, {-Inf}},
        {"mod", {{-7}, {3}}, {2}},
        {"power", {{-2}, {3}}, {-8}},
        {"log", {{10}, {1000}}, {3}, Close},
        {"ln", {{1}}, {0}},
        {"sqr", {{3, -4}}, {9, 16}},
        {"sqrt", {{9, 16}}, {3, 4}},
        {"trunc", {{-2.7L}}, {-2}},
        {"trunc", {{0x1p63L}}, {Int64Min}},
        {"trunc", {{NaN}}, {Int64Min}},
        {"floor", {{-2.5L}}, {-3}},
        {"floor", {{0x1p31L}}, {-0x1p31L}},
        {"floor", {{0x1p32L + 5.5L}}, {5}},
        {"floor", {{-Inf}}, {0}},
        {"ceil", {{2.1L}}, {3}},
        {"ceil", {{-0x1p31L - 0.5L}}, {-0x1p31L}},
        {"ceil", {{0x1p31L - 0.5L}}, {-0x1p31L}},
        {"round", {{2.5L}}, {2}},
        {"round", {{3.5L}}, {4}},
        {"round", {{-2.5L}}, {-2}},
        {"frac", {{-2.5L}}, {-0.5L}},
        {"frac", {{Inf}}, {0}},
        {"abs", {{-3}}, {3}},
        {"not", {{0}}, {-1}},
        {"not", {{5}}, {-6}},
        {"not", {{0x1p63L}}, {0x1p63L - 1}},
        {"inc", {{}}, {1}},
        {"inc", {{1, 2}}, {2, 2}},
        {"dec", {{}}, {-1}},
        {"exp", {{0}}, {1}},
        {"exp", {{-Inf}}, {0}},
    });
}

TEST(Functions, FactorialAndGamma) {
    // source: closed forms Gamma(n + 1/2) = (2n)! sqrt(pi) / (4^n n!) and, for the other
    // values, the gamma function evaluated to 40 digits by arbitrary-precision arithmetic.
    constexpr long double Gamma17 = 1e-17L;
    // fact of a whole number must be exact, up to 20! here, while a fractional argument goes with
    // gamma: fact(0.5) = Gamma(1.5) = sqrt(pi) / 2. Negative arguments of fact give 1. The gamma
    // rows near 0 and -2 test the steep rise beside a pole: at 2^-33 the result is about 2^33 -
    // 0.577.
    CheckCalls({
        {"fact", {{5}}, {120}},
        {"fact", {{0}}, {1}},
        {"fact", {{1}}, {1}},
        {"fact", {{20}}, {2432902008176640000}},
        {"fact", {{-3}}, {1}},
        {"fact", {{-Inf}}, {1}},
        {"fact", {{2000}}, {Inf}},
        {"fact", {{Inf}}, {Inf}},
        {"fact", {{0.5L}}, {SqrtPi / 2}, Gamma17},
        {"gamma", {{10}}, {362880}},
        {"gamma", {{0.5L}}, {SqrtPi}, Gamma17},
        {"gamma", {{1.5L}}, {SqrtPi / 2}, Gamma17},
        {"gamma", {{-0.5L}}, {-2 * SqrtPi}, Gamma17},
        {"gamma", {{-1.5L}}, {2.3632718012073547030642L}, Gamma17},
        {"gamma", {{10.5L}}, {1133278.3889487855673346L}, Gamma17},
        {"gamma", {{30.25L}}, {2.0628053137753468870372e+31L}, Gamma17},
        {"gamma", {{-10.25L}}, {-6.7808180432946731304891e-7L}, Gamma17},
        {"gamma", {{170.5L}}, {5.5620924145599996107058e+305L}, Gamma17},
        {"gamma", {{1000.5L}}, {1.2723011956950554641822e+2566L}, Gamma17},
        {"gamma", {{1755.25L}}, {1.2810006266107714607479e+4931L}, Gamma17},
        {"gamma", {{0x1p-33L}}, {8589934591.4227843352136L}, Gamma17},
        {"gamma", {{-2 - 0x1p-20L}}, {-524287.53860872567697214L}, Gamma17},
        {"gamma", {{-1700.5L}}, {-2.5406616909537244034903e-4757L}, Gamma17},
        // Below about -1754 the reflection goes through logarithms.
        {"gamma", {{-1754.25L}}, {-3.4682909952301874125394e-4931L}, 1e-14L},
        {"gamma", {{-1755 + 0x1p-30L}}, {-3.0911457975788302605371e-4925L}, 1e-14L},
        {"gamma", {{-1e6L - 0.5L}}, {0}},
        {"gamma", {{Inf}}, {Inf}},
        {"gamma", {{NaN}}, {NaN}},
    });
}

// Shifts work on 64 bits without sign extension, so -1 shifted right by 60 is 15. A count of 64,
// 127 or -1 gives 0 instead of wrapping round, and further counts apply in turn: 1 shifted by 2
// and then 3 is 32. A lone argument of and comes back untouched, 12.7 included, but with two
// arguments fractions are dropped: 2.5 and 3 give 2.
TEST(Functions, Logic) {
    CheckCalls({
        {"false", {}, {0}},
        {"true", {}, {1}},
        {"shl", {}, {}},
        {"shl", {{1}, {4}}, {16}},
        {"shl", {{1, 2}, {4}}, {16, 32}},
        {"shl", {{1}, {63}}, {Int64Min}},
        {"shl", {{1}, {64}}, {0}},
        {"shl", {{1}, {127}}, {0}},
        {"shl", {{1}, {-1}}, {0}},
        {"shl", {{1}, {2}, {3}}, {32}},
        {"shr", {{-1}, {60}}, {15}},
        {"shr", {{256}, {4}, {2}}, {4}},
        {"and", {{12.7L}}, {12.7L}},
        {"and", {{12}}, {12}},
        {"and", {{12}, {10}}, {8}},
        {"and", {{2.5L}, {3}}, {2}},
        {"or", {{12}, {3}}, {15}},
        {"xor", {{5}, {3}}, {6}},
        {"xnor", {{5}, {3}}, {-7}},
        {"nor", {{5}, {3}}, {-8}},
        {"nor", {{1, 2}, {0}}, {-2}},
        {"nor", {{}, {0}, {-1}}, {0}},
    });
}

// Angles are in radians. Most rows use points whose result is exact or a correctly rounded
// constant; Tan needs a tolerance because pi / 4 is itself rounded.
TEST(Functions, Goniometric) {
    CheckCalls({
        {"PI", {}, {std::numbers::pi_v<long double>}},
        {"Sin", {{0}}, {0}},
        {"Cos", {{0}}, {1}},
        {"Tan", {{std::numbers::pi_v<long double> / 4}}, {1}, Close},
        {"ArcSin", {{1}}, {std::numbers::pi_v<long double> / 2}},
        {"ArcCos", {{-1}}, {std::numbers::pi_v<long double>}},
        {"Sinh", {{0}}, {0}},
        {"Cosh", {{0}}, {1}},
        {"Tanh", {{Inf}}, {1}},
        {"ArcSinh", {{0}}, {0}},
        {"ArcCosh", {{1}}, {0}},
        {"ArcTanh", {{0}}, {0}},
    });
}

// Min and Max compare first elements but return the whole winning vector. NaN depends on position:
// Min keeps it when it comes first and ignores it when it comes later. Count counts arguments,
// even empty ones.
TEST(Functions, Statistics) {
    // Variance0 divides by n: for 1 to 4 the squared deviations sum to 5, and 5 / 4 = 1.25. ex is
    // the root of that variance, and dx the mean absolute deviation, (1.5 + 0.5 + 0.5 + 1.5) / 4 =
    // 1. VarianceCoef divides by n - 1 instead: 1 and 3 have variance 2, and sqrt(2) over the mean
    // 2 is the expected value.
    CheckCalls({
        {"Min", {{3}, {1}, {2}}, {1}},
        {"Min", {{1, 5}, {6}}, {1, 5}},
        {"Min", {{NaN}, {4}}, {NaN}},
        {"Min", {{4}, {NaN}}, {4}},
        {"Max", {}, {}},
        {"Max", {{1}, {3}, {2}}, {3}},
        {"Count", {}, {0}},
        {"Count", {{1}, {}, {3}}, {3}},
        {"Avg", {{1}, {2}, {3}, {4}}, {2.5}},
        {"Avg", {{1, 2}, {3}}, {2, 1}},
        {"Avg", {}, {}},
        {"AvgG", {{2}, {8}}, {4}, Close},
        {"AvgG", {{5}}, {5}},
        {"AvgH", {{1}, {2}, {4}}, {12.0L / 7}, Close},
        {"AvgH", {{1}, {-1}}, {Inf}},
        {"Sum", {}, {}},
        {"Sum", {{1, 2}, {3}}, {4, 2}},
        {"Variance0", {{1}}, {}},
        {"Variance0", {{1}, {2}, {3}, {4}}, {1.25}},
        {"ex", {{2}, {4}, {4}, {4}, {5}, {5}, {7}, {9}}, {2}},
        {"dx", {{1}, {2}, {3}, {4}}, {1}},
        {"dx", {{1}}, {}},
        {"VarianceCoef", {{1}, {3}}, {std::numbers::sqrt2_v<long double> / 2}, Close},
        // One argument has no deviation: the division rule gives 0 or an infinity.
        {"Skew", {{1}}, {0}},
        {"Skew", {{2}}, {-Inf}},
        {"Skew", {{1}, {2}, {3}}, {-17.96292478040997272011342L}, Close},
        {"Skew", {}, {}},
    });
}

TEST(Functions, RandomStaysInItsRange) {
    // Values are random, so only the range can be checked, and repeated draws make a stray bound
    // likely to show.
    for (int i = 0; i < 200; ++i) {
        const long double Fraction = VectorFirst(Call("Random", {}));
        EXPECT_TRUE(Fraction >= 0 && Fraction < 1) << static_cast<double>(Fraction);
        // The first argument is an exclusive upper bound for whole numbers, 0 to 5 here; the
        // second, 1000, must not widen it.
        const long double Whole = VectorFirst(Call("Random", {{6}, {1000}}));
        EXPECT_TRUE(Whole >= 0 && Whole <= 5 && Whole == std::trunc(Whole));
    }
    // A bound of zero or less leaves nothing to draw from, and the result is then exactly 0.
    EXPECT_EQ(Call("Random", {{0}}), TVector{0});
    EXPECT_EQ(Call("Random", {{-5}}), TVector{0});
}

// Zero and NaN give an empty vector, not the infinity that div returns for a zero divisor.
TEST(Functions, Gravity) {
    CheckCalls({
        {"Gravity", {}, {9.80665L}},
        {"Gravity", {{6378000}}, {9.80665L}},
        {"Gravity", {{2 * 6378000}}, {9.80665L / 2}},
        {"Gravity", {{0}}, {}},
        {"Gravity", {{NaN}}, {}},
    });
}

TEST(Functions, Chess) {
    // Elo clamps its fraction to 0..1, so 1.5 gives 765, and NaN lands on the lower end. EloC is
    // the coefficient times result minus expectation: 10 * (1 - 0.36) = 6.4. EloPerfo averages the
    // opponents and adds the difference for the mean score, 2150 + 193 = 2343; a pair with rating
    // 0 is left out, and if no pair remains the result is empty.
    CheckCalls({
        {"Elo", {}, {}},
        {"Elo", {{0.75L}}, {193}},
        {"Elo", {{0.25L}}, {-193}},
        {"Elo", {{0.5L}}, {0}},
        {"Elo", {{0}}, {-765}},
        {"Elo", {{NaN}}, {-765}},
        {"Elo", {{1.5L}}, {765}},
        {"Elo", {{2000}, {0.75L}}, {2193}},
        {"Elo", {{2000}, {2100}, {0.5L}}, {2050}},
        {"ArcElo", {}, {0.5L}},
        {"ArcElo", {{193}}, {0.75L}},
        {"ArcElo", {{100}, {93}}, {0.75L}},
        {"ArcElo", {{-1000}}, {0}},
        {"ArcElo", {{1000}}, {1}},
        // Pairs (2100, 1) and (2200, 0.5): 2150 + the difference of 0.75.
        {"EloPerfo", {{2000}, {2100}, {1}, {2200}, {0.5L}}, {2343}},
        // The expected result against 100 points more is 0.36.
        {"EloC", {{10}, {2000}, {2100}, {1}}, {6.4L}, Close},
        {"EloDif", {{10.4L}, {2000}, {2100}, {1}}, {6.4L}, Close},
        // An opponent 1000 below counts as 300 below: expected 0.85.
        {"EloC", {{10}, {2000}, {1000}, {1}}, {1.5L}, Close},
        {"EloPerfo", {{2000}, {2100}, {1}, {0}, {1}}, {2100 + 765}},
        {"EloC", {{1}, {2}}, {}},
        {"EloPerfo", {{0}, {0}, {1}}, {}},
    });
    // The comparison is exact, so EloResult must return the long double nearest to 0.36, not a
    // double widened afterwards.
    EXPECT_EQ(EloResult(-100), 0.36L);
    // The two functions are not exact inverses: -100 gives 0.36, but 0.36 leads back to -102.
    EXPECT_EQ(EloDifference(0.36L), -102);
}

} // namespace
