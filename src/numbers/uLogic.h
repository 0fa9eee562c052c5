#pragma once
// The logic library of the function namespace: the truth constants and the 64-bit integer
// operations (shifts and bitwise combinations) on rounded numbers.

void RegisterLogicFunctions();
