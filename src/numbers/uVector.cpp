#include "numbers/uVector.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <math.h>

namespace {

constexpr long double Infinity = std::numeric_limits<long double>::infinity();

// A sum that cannot divide: 0 or not a number.
bool IsZeroDivisor(long double S) {
    return S == 0 || std::isnan(S);
}

// The value of A / 0 in the program's arithmetic. Quiet comparisons, so that a NaN element
// raises no invalid-operation flag.
long double DivideByZero(long double A) {
    if (std::isgreater(A, 0)) return Infinity;
    if (std::isless(A, 0) || std::isnan(A)) return -Infinity;
    return 0;
}

// Floor(X) wrapped to a 32-bit signed integer; no conversion of an out-of-range value.
long double FloorInt32(long double X) {
    return static_cast<long double>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(WrapToInt64(std::floor(X)))));
}

// X^N for a whole N, |N| <= 2147483647, by repeated squaring; a negative N takes the
// reciprocal at the end, so a zero base then divides by zero.
long double IntPower(long double X, long double N) {
    std::uint32_t Count = static_cast<std::uint32_t>(std::fabs(N));
    long double Result = 1;
    long double Square = X;
    while (Count != 0) {
        if (Count & 1u) Result *= Square;
        Count >>= 1;
        if (Count != 0) Square *= Square;
    }
    return std::signbit(N) ? 1 / Result : Result;
}

} // namespace

std::int64_t WrapToInt64(long double X) {
    constexpr long double TwoTo63 = 0x1p63L;
    constexpr long double TwoTo64 = 0x1p64L;
    if (!std::isfinite(X)) return std::numeric_limits<std::int64_t>::min();
    // fmod is exact, and every whole number below 2^64 fits the 64-bit mantissa, so each
    // step here is exact.
    long double R = std::fmod(std::trunc(X), TwoTo64);
    if (R < 0) R += TwoTo64;
    if (R >= TwoTo63) R -= TwoTo64;
    return static_cast<std::int64_t>(R);
}

std::int64_t RoundToInt64(long double X) {
    // roundeven does not depend on the current rounding mode.
    return WrapToInt64(::roundevenl(X));
}

TVector ScalarVector(long double X) {
    return TVector{X};
}

long double VectorFirst(const TVector& A) {
    return A.empty() ? 0 : A.front();
}

long double VectorSum(const TVector& A) {
    long double Sum = 0;
    for (long double X : A)
        Sum += X;
    return Sum;
}

TVector VectorNeg(const TVector& A) {
    TVector Result(A.size());
    std::transform(A.begin(), A.end(), Result.begin(), [](long double X) { return -X; });
    return Result;
}

TVector VectorAdd(const TVector& A, const TVector& B) {
    TVector Result(std::max(A.size(), B.size()));
    for (std::size_t i = 0; i < Result.size(); ++i) {
        if (i >= B.size())
            Result[i] = A[i];
        else if (i >= A.size())
            Result[i] = B[i];
        else
            Result[i] = A[i] + B[i];
    }
    return Result;
}

TVector VectorSub(const TVector& A, const TVector& B) {
    return VectorAdd(A, VectorNeg(B));
}

TVector VectorMul(const TVector& A, const TVector& B) {
    const long double Factor = VectorSum(B);
    TVector Result(A.size());
    std::transform(A.begin(), A.end(), Result.begin(),
                   [Factor](long double X) { return X * Factor; });
    return Result;
}

TVector VectorDiv(const TVector& A, const TVector& B) {
    const long double Divisor = VectorSum(B);
    TVector Result(A.size());
    if (IsZeroDivisor(Divisor))
        std::transform(A.begin(), A.end(), Result.begin(), DivideByZero);
    else
        std::transform(A.begin(), A.end(), Result.begin(),
                       [Divisor](long double X) { return X / Divisor; });
    return Result;
}

TVector VectorMod(const TVector& A, const TVector& B) {
    const long double Divisor = VectorSum(B);
    TVector Result(A.size());
    if (IsZeroDivisor(Divisor))
        std::transform(A.begin(), A.end(), Result.begin(), DivideByZero);
    else
        std::transform(A.begin(), A.end(), Result.begin(), [Divisor](long double X) {
            // A quotient of 0 leaves X itself, also for an infinite divisor, where 0 * inf
            // would be an invalid operation.
            const long double Quotient = FloorInt32(X / Divisor);
            return Quotient == 0 ? X : X - Quotient * Divisor;
        });
    return Result;
}

TVector VectorSqr(const TVector& A) {
    TVector Result(A.size());
    std::transform(A.begin(), A.end(), Result.begin(), [](long double X) { return X * X; });
    return Result;
}

TVector VectorSqrt(const TVector& A) {
    TVector Result(A.size());
    std::transform(A.begin(), A.end(), Result.begin(), [](long double X) { return std::sqrt(X); });
    return Result;
}

TVector VectorPower(const TVector& A, const TVector& B) {
    const long double Base = VectorFirst(A);
    const long double Exponent = VectorFirst(B);
    if (std::isfinite(Exponent) && Exponent == std::trunc(Exponent) &&
        std::fabs(Exponent) <= 2147483647)
        return ScalarVector(IntPower(Base, Exponent));
    if (Base == 0) return ScalarVector(0);
    // A negative base makes the logarithm an invalid operation, which is the fault the
    // caller sees.
    return ScalarVector(std::exp(Exponent * std::log(Base)));
}

TVector VectorLog(const TVector& A, const TVector& B) {
    return ScalarVector(std::log(VectorFirst(B)) / std::log(VectorFirst(A)));
}

long double VectorCompare(const TVector& A, const TVector& B) {
    return VectorSum(A) - VectorSum(B);
}
