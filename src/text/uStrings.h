#pragma once
// Shared text routines. Texts are 16-bit character strings with 1-based positions.

#include <cstdint>
#include <string>

// "s", or the empty text when N is 1 or -1.
std::u16string PluralSuffix(std::int64_t N);
