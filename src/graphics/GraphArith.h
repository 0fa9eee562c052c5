#pragma once
// Integer arithmetic of the drawing code: rounded division and the dithering division
// with its pseudo-random generator. They are general routines of the framework and live
// here until the program has a shared arithmetic unit.

#include <cstdint>

// A / B rounded to the nearest integer, halves away from zero. B > 0.
constexpr std::int64_t RoundDiv(std::int64_t A, std::int64_t B) {
    return A >= 0 ? (A + B / 2) / B : -((-A + B / 2) / B);
}

// A uniform pseudo-random integer 0..Range - 1 (0 when Range < 1), from the program's one
// generator.
std::uint32_t Random(std::uint32_t Range);
// Restarts the generator, for repeatable runs.
void RandSeed(std::uint32_t Seed);

// A / R rounded up or down at random in proportion to the remainder (dithering). R > 0.
inline std::int64_t RandomDiv(std::int64_t A, std::uint32_t R) {
    return A >= 0 ? (A + std::int64_t(Random(R))) / R : (A - std::int64_t(Random(R))) / R;
}
