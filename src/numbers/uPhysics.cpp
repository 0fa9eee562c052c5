#include "numbers/uPhysics.h"

#include "numbers/uNamespace.h"

#include <cmath>

namespace {

// Standard gravity, m/s^2.
constexpr long double StandardGravity = 9.80665L;
// The Earth's radius the program scales by, metres.
constexpr long double EarthRadiusM = 6378000;

// No argument: standard gravity. Otherwise the acceleration at X metres from the Earth's
// centre, scaled by X / EarthRadiusM to the first power, as the program always has; a
// distance that is not positive gives nothing.
TVector Gravity(const TFunctionArgs& Args) {
    if (Args.empty()) return ScalarVector(StandardGravity);
    const long double DistanceM = VectorFirst(Args.front());
    if (!std::isgreater(DistanceM, 0)) return {};
    return ScalarVector(StandardGravity / (DistanceM / EarthRadiusM));
}

} // namespace

void RegisterPhysicsFunctions() {
    AddFunction(
        "Physics", "Gravity", Gravity,
        "(Distance from the Earth's centre in m) https://en.wikipedia.org/wiki/Gravity_of_Earth");
}
