#pragma once
// Every value of an expression is a vector of extended numbers; a number is a vector of one
// element and an operation that has nothing to work on yields an empty one. Vectors are
// values: an operation never changes its operands.

#include <cstdint>
#include <vector>

using TVector = std::vector<long double>;

// The whole part of X wrapped around into the 64-bit two's-complement range (modulo 2^64), the
// way the functions that work on integers read a number. NaN and the infinities, which have no
// whole part, give the lowest 64-bit integer, as the processor's own conversion does. Never
// raises a floating-point flag.
std::int64_t WrapToInt64(long double X);
// X rounded to the nearest whole number, halves to even, then wrapped as by WrapToInt64.
std::int64_t RoundToInt64(long double X);

TVector ScalarVector(long double X);
// The first element; 0 for an empty vector.
long double VectorFirst(const TVector& A);
// A[0] + A[1] + ... from the left; 0 for an empty vector.
long double VectorSum(const TVector& A);
TVector VectorNeg(const TVector& A);
// Element by element; an element beyond either vector's end counts as 0.
TVector VectorAdd(const TVector& A, const TVector& B);
TVector VectorSub(const TVector& A, const TVector& B);
// The right operand of "*", "/" and "mod" acts through the sum of its elements.
TVector VectorMul(const TVector& A, const TVector& B);
// A sum of 0 gives +inf for a positive element, -inf for a negative (or NaN) one, 0 for 0.
TVector VectorDiv(const TVector& A, const TVector& B);
TVector VectorMod(const TVector& A, const TVector& B);
TVector VectorSqr(const TVector& A);
TVector VectorSqrt(const TVector& A);
TVector VectorPower(const TVector& A, const TVector& B);
// Logarithm of First(B) to the base First(A).
TVector VectorLog(const TVector& A, const TVector& B);
// The number VectorSum(A) - VectorSum(B).
long double VectorCompare(const TVector& A, const TVector& B);
