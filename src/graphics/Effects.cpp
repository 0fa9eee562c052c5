/*
 * Zeroes the upper halves of the AVX registers where the processor, asked once at start-up, has
 * them; elsewhere does nothing.
 */
#include "graphics/Effects.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

const bool HasAvx = [] {
    __builtin_cpu_init();
    return bool(__builtin_cpu_supports("avx"));
}();

__attribute__((target("avx"))) void ZeroUpperHalves() {
    _mm256_zeroupper();
}

} // namespace

void effects::ClearUpperVectors() {
    if (HasAvx) ZeroUpperHalves();
}

#else

void effects::ClearUpperVectors() {}

#endif
