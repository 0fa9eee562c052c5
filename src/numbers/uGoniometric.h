#pragma once
// The goniometric library of the function namespace: pi and the circular and hyperbolic
// functions with their inverses, angles in radians.

void RegisterGoniometricFunctions();
