/*
 * Makes pi and the circular and hyperbolic functions callable by name from expressions. A call
 * passes its argument vector to an OfFirst instance, which runs one scalar wrapper on the first
 * element and returns the result as a vector. There is no state here; the namespace calls the
 * registration once, on its first use.
 */
#include "numbers/uGoniometric.h"

#include "numbers/uNamespace.h"

#include <cmath>
#include <numbers>

namespace {

// The function is a template argument because the namespace stores bare function pointers, which
// cannot carry a captured one. Elements after the first are ignored.
template <long double (*Function)(long double)> TVector OfFirst(const TVector& A0) {
    return ScalarVector(Function(VectorFirst(A0)));
}

// The overload sets of <cmath> cannot be template arguments; these name one member each.
long double Sin(long double X) {
    return std::sin(X);
}
long double Cos(long double X) {
    return std::cos(X);
}
long double Tan(long double X) {
    return std::tan(X);
}
// Outside -1..1 no real angle exists and the result is a NaN; the same holds for ArcCos.
long double ArcSin(long double X) {
    return std::asin(X);
}
long double ArcCos(long double X) {
    return std::acos(X);
}
long double Sinh(long double X) {
    return std::sinh(X);
}
long double Cosh(long double X) {
    return std::cosh(X);
}
long double Tanh(long double X) {
    return std::tanh(X);
}
long double ArcSinh(long double X) {
    return std::asinh(X);
}
// Below 1 the result is a NaN.
long double ArcCosh(long double X) {
    return std::acosh(X);
}
// Infinite at -1 and 1, a NaN beyond them.
long double ArcTanh(long double X) {
    return std::atanh(X);
}

TVector Pi() {
    return ScalarVector(std::numbers::pi_v<long double>);
}

} // namespace

void RegisterGoniometricFunctions() {
    // The group's name is kept as the program has always stored it.
    const std::string Group = "Goniometic";
    // Pi has no parameters, which selects the TFunction0 overload and an ArgCount of 0; the
    // entries below get 1.
    AddFunction(Group, "PI", Pi, "https://en.wikipedia.org/wiki/Pi");
    AddFunction(Group, "Sin", OfFirst<Sin>, "https://en.wikipedia.org/wiki/Sine_and_cosine");
    AddFunction(Group, "Cos", OfFirst<Cos>, "https://en.wikipedia.org/wiki/Sine_and_cosine");
    AddFunction(Group, "Tan", OfFirst<Tan>,
                "https://en.wikipedia.org/wiki/Trigonometric_functions");
    AddFunction(Group, "ArcSin", OfFirst<ArcSin>,
                "https://en.wikipedia.org/wiki/Inverse_trigonometric_functions");
    AddFunction(Group, "ArcCos", OfFirst<ArcCos>,
                "https://en.wikipedia.org/wiki/Inverse_trigonometric_functions");
    AddFunction(Group, "Sinh", OfFirst<Sinh>, "https://en.wikipedia.org/wiki/Hyperbolic_functions");
    AddFunction(Group, "Cosh", OfFirst<Cosh>, "https://en.wikipedia.org/wiki/Hyperbolic_functions");
    AddFunction(Group, "Tanh", OfFirst<Tanh>, "https://en.wikipedia.org/wiki/Hyperbolic_functions");
    AddFunction(Group, "ArcSinh", OfFirst<ArcSinh>,
                "https://en.wikipedia.org/wiki/Inverse_hyperbolic_functions");
    AddFunction(Group, "ArcCosh", OfFirst<ArcCosh>,
                "https://en.wikipedia.org/wiki/Inverse_hyperbolic_functions");
    AddFunction(Group, "ArcTanh", OfFirst<ArcTanh>,
                "https://en.wikipedia.org/wiki/Inverse_hyperbolic_functions");
}
