/*
 * Helpers that call a namespace function by name and judge its result vector element by element,
 * so that a failed check prints both vectors in full.
 */
#pragma once
// Calling namespace functions and comparing vectors in the numbers tests.

#include "numbers/uNamespace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

inline constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
inline constexpr long double Inf = std::numeric_limits<long double>::infinity();

inline TVector Call(const std::string& Name, const TFunctionArgs& Args) {
    TVector Result;
    CallFunction(Name, Args, Result);
    return Result;
}

inline std::string VectorText(const TVector& V) {
    std::ostringstream Text;
    // 21 significant digits are enough to tell any two 80-bit extended values apart.
    Text.precision(21);
    Text << "[";
    for (std::size_t i = 0; i < V.size(); ++i)
        Text << (i ? ", " : "") << V[i];
    Text << "]";
    return Text.str();
}

// Element by element: NaN matches NaN, infinities match exactly, other elements within
// RelativeTolerance of the expected value (0: exactly).
inline ::testing::AssertionResult VectorsMatch(const TVector& Got, const TVector& Expected,
                                               long double RelativeTolerance = 0) {
    bool Same = Got.size() == Expected.size();
    // Same in the loop condition stops at the first mismatch and, when the sizes differ, keeps the
    // loop from reading past the shorter vector.
    for (std::size_t i = 0; Same && i < Got.size(); ++i) {
        const long double G = Got[i], E = Expected[i];
        // An expected 0 needs an exact 0, as the tolerance is a share of the expected value.
        if (std::isnan(E))
            Same = std::isnan(G);
        else if (std::isinf(E) || RelativeTolerance == 0)
            Same = G == E;
        else
            Same = std::fabs(G - E) <= RelativeTolerance * std::fabs(E);
    }
    if (Same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << VectorText(Got) << ", expected " << VectorText(Expected);
}
