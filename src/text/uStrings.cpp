#include "uStrings.h"

std::u16string PluralSuffix(std::int64_t N) { return (N == 1 || N == -1) ? u"" : u"s"; }
