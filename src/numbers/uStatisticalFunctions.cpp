/*
 * Implements statistics over a list of argument vectors and registers them under one group name.
 * The calculations are built from the vector operations, so their rules carry through: addition
 * works element by element, while a divisor or right-hand factor acts through the sum of its
 * elements. Avg rests on Sum, Variance0 on Avg, and Ex on Variance0, so a change to one of them
 * reaches those above it. Random is the exception, drawing from a generator whose state lasts
 * between calls.
 */
#include "numbers/uStatisticalFunctions.h"

#include "numbers/uNamespace.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

// Counts arguments, not elements: a single vector of three numbers counts as 1.
long double CountOf(const TFunctionArgs& Args) {
    return static_cast<long double>(Args.size());
}

TVector Sum(const TFunctionArgs& Args) {
    // Starts empty and grows to the longest argument, missing elements counting as 0: {1, 2} and
    // {10} give {11, 2}. No arguments give an empty vector.
    TVector Total;
    for (const TVector& Arg : Args)
        Total = VectorAdd(Total, Arg);
    return Total;
}

TVector Avg(const TFunctionArgs& Args) {
    if (Args.empty()) return {};
    return VectorDiv(Sum(Args), ScalarVector(CountOf(Args)));
}

TVector AvgG(const TFunctionArgs& Args) {
    if (Args.empty()) return {};
    TVector Product = Args.front();
    for (std::size_t k = 1; k < Args.size(); ++k)
        Product = VectorMul(Product, Args[k]);
    // VectorPower reads only first elements, so the result is a single number. For 2 and 8 the
    // product is 16 and the exponent 1/2, which gives 4.
    return VectorPower(Product, ScalarVector(1 / CountOf(Args)));
}

TVector AvgH(const TFunctionArgs& Args) {
    if (Args.empty()) return {};
    const TVector One = ScalarVector(1);
    // An argument of 0 becomes +inf here through VectorDiv's zero rule, and the final division
    // then yields 0. For 2 and 6 the reciprocals add up to 2/3, and 2 divided by that is 3.
    TVector Reciprocals = VectorDiv(One, Args.front());
    for (std::size_t k = 1; k < Args.size(); ++k)
        Reciprocals = VectorAdd(Reciprocals, VectorDiv(One, Args[k]));
    return VectorDiv(ScalarVector(CountOf(Args)), Reciprocals);
}

TVector Count(const TFunctionArgs& Args) {
    return ScalarVector(CountOf(Args));
}

// The argument whose element sum is smallest (Sign 1) or largest (Sign -1); the earlier one
// wins a tie, and a sum that is not a number never wins.
TVector Extreme(const TFunctionArgs& Args, int Sign) {
    if (Args.empty()) return {};
    const TVector* Best = &Args.front();
    // Sign turns one comparison into both searches. For Max over 3 and 5, the difference 2 times
    // -1 is below 0, so 5 replaces 3.
    for (const TVector& Arg : Args)
        if (std::isless(Sign * VectorCompare(Arg, *Best), 0)) Best = &Arg;
    // The whole winning vector is returned, not its sum: Max of {1, 2} and {2.5} is {1, 2},
    // because 3 exceeds 2.5.
    return *Best;
}

TVector Min(const TFunctionArgs& Args) {
    return Extreme(Args, 1);
}

TVector Max(const TFunctionArgs& Args) {
    return Extreme(Args, -1);
}

// The population variance, element by element; fewer than two arguments give nothing.
TVector Variance0(const TFunctionArgs& Args) {
    if (Args.size() < 2) return {};
    // For 2 and 4 the mean is 3, the squared differences add up to 2, and dividing by the count
    // gives 1.
    const TVector Mean = Avg(Args);
    TVector Squares;
    for (const TVector& Arg : Args)
        Squares = VectorAdd(Squares, VectorSqr(VectorSub(Arg, Mean)));
    return VectorDiv(Squares, ScalarVector(CountOf(Args)));
}

TVector Ex(const TFunctionArgs& Args) {
    // An empty variance, from fewer than two arguments, passes through VectorSqrt and stays empty.
    return VectorSqrt(Variance0(Args));
}

TVector VarianceCoef(const TFunctionArgs& Args) {
    return VectorSqrt(VectorDiv(Variance0(Args), Avg(Args)));
}

// Moments about zero, not about the mean, over the first elements.
TVector Skew(const TFunctionArgs& Args) {
    if (Args.empty()) return {};
    long double M2 = 0;
    long double M3 = 0;
    for (const TVector& Arg : Args) {
        const long double X = VectorFirst(Arg);
        M2 += X * X;
        M3 += X * X * X;
    }
    M2 /= CountOf(Args);
    M3 /= CountOf(Args);
    // For a single argument Ex is empty and reads as 0 here, so VectorDiv's zero rule decides the
    // result.
    const long double S = VectorFirst(Ex(Args));
    return VectorDiv(ScalarVector(M3 - M2 * M2), ScalarVector(S * S * S));
}

// The mean absolute deviation over the first elements.
TVector Dx(const TFunctionArgs& Args) {
    if (Args.size() < 2) return {};
    const TVector Mean = Avg(Args);
    long double Total = 0;
    for (const TVector& Arg : Args)
        Total += std::fabs(VectorFirst(VectorSub(Arg, Mean)));
    return ScalarVector(Total / CountOf(Args));
}

// Returned by reference so that each draw advances the one shared engine; a copy would repeat the
// same numbers. It is seeded from the clock on the first call only.
std::mt19937_64& Generator() {
    static std::mt19937_64 Engine(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return Engine;
}

// No argument: a fraction in [0, 1). Otherwise a whole number from 0 below the rounded first
// argument; a limit of 0 or below leaves only 0.
TVector Random(const TFunctionArgs& Args) {
    if (Args.empty()) {
        // The highest draw is one less than the divisor, which keeps the fraction below 1.
        std::uniform_int_distribution<std::int32_t> Draw(0, 2147483646);
        return ScalarVector(static_cast<long double>(Draw(Generator())) / 2147483647);
    }
    // Halves round to even, so 2.5 gives a limit of 2 and 3.5 a limit of 4. NaN and the infinities
    // become the lowest integer and so end in 0.
    const std::int64_t Limit = RoundToInt64(VectorFirst(Args.front()));
    // The distribution needs a lower bound no greater than its upper one, and a limit of 0 would
    // ask for 0 to -1.
    if (Limit <= 0) return ScalarVector(0);
    std::uniform_int_distribution<std::int64_t> Draw(0, Limit - 1);
    return ScalarVector(static_cast<long double>(Draw(Generator())));
}

} // namespace

// The functions above are local to this file, so registration is what makes them reachable from
// outside.
void RegisterStatisticsFunctions() {
    const std::string Group = "Statistics";
    AddFunction(Group, "Avg", Avg, "https://en.wikipedia.org/wiki/Arithmetic_mean");
    AddFunction(Group, "AvgG", AvgG, "https://en.wikipedia.org/wiki/Geometric_mean");
    AddFunction(Group, "AvgH", AvgH, "https://en.wikipedia.org/wiki/Harmonic_mean");
    AddFunction(Group, "Count", Count, "https://en.wikipedia.org/wiki/Counting");
    AddFunction(Group, "Min", Min, "https://en.wikipedia.org/wiki/Maxima_and_minima");
    AddFunction(Group, "Max", Max, "https://en.wikipedia.org/wiki/Maxima_and_minima");
    AddFunction(Group, "Skew", Skew, "https://en.wikipedia.org/wiki/Skewness");
    AddFunction(Group, "Sum", Sum, "https://en.wikipedia.org/wiki/Summation");
    AddFunction(Group, "dx", Dx, "https://en.wikipedia.org/wiki/Average_absolute_deviation");
    AddFunction(Group, "Variance0", Variance0, "https://en.wikipedia.org/wiki/Variance");
    AddFunction(Group, "ex", Ex, "https://en.wikipedia.org/wiki/Standard_deviation");
    AddFunction(Group, "VarianceCoef", VarianceCoef, "");
    AddFunction(Group, "Random", Random, "https://en.wikipedia.org/wiki/Random_number_generation");
}
