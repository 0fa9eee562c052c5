#pragma once
// Extended (80-bit) numbers as plain decimal text for scripts: the exact forms of the C
// library's "%.21Lg" and strtold, without their cost on the common values (times, angles,
// coordinates) that a batch of sun computations reads and writes by the million.

#include <string_view>

// Writes X as "%.21Lg" would (21 significant digits, rounded half to even on the exact
// value, trailing zeros dropped) into Out, which holds at least 64 characters. Returns the
// length written.
int FormatExtendedG21(long double X, char* Out);

// Reads the whole of Text as strtold would (a decimal number, or any other form strtold takes,
// such as hexadecimal or "inf"). False when Text is empty or not entirely a number.
bool ReadExtended(std::string_view Text, long double& Value);
