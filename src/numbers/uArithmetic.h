#pragma once
// The arithmetic library of the function namespace: the expression variable, the conditional,
// the comparisons, the operators and the numeric functions, and the speed of light.

#include "numbers/uVector.h"

// The vector of the expression variable "x"; it starts empty.
extern TVector VariableX;

// The gamma function of X. At its poles (0 and the negative whole numbers, -inf among them)
// the division-by-zero flag is raised; beyond about 1755.5 the result overflows.
long double Gamma(long double X);

void RegisterArithmeticFunctions();
