#include "graphics/GraphArith.h"

namespace {

// xorshift32: fast, good enough for dithering, and never 0 once seeded with a non-zero value.
std::uint32_t State = 0x9E3779B9u;

std::uint32_t Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
}

} // namespace

std::uint32_t Random(std::uint32_t Range) {
    if (Range < 1) return 0;
    return std::uint32_t((std::uint64_t(Next()) * Range) >> 32);
}

void RandSeed(std::uint32_t Seed) {
    State = Seed ? Seed : 0x9E3779B9u;
}
