/*
 * Checks the two text conversions of 80-bit long double values, writing and reading, against the C
 * library. Special values, random bit patterns and the neighbours of round numbers go through both
 * FormatExtendedG21 and snprintf, and the strings must be equal. Random decimal texts go through
 * both ReadExtended and strtold, and a table fixes which forms count as a complete number. The
 * generators have fixed seeds, so a failing build meets the same inputs again.
 */
#include "cli/uExtendedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Printf(long double X) {
    // The precision counts significant digits, so the longest number is a sign, 21 digits, a point
    // and an exponent such as e+4932: 29 characters, which also fit the smaller buffer in Fast.
    char B[128];
    std::snprintf(B, sizeof B, "%.21Lg", X);
    return B;
}

std::string Fast(long double X) {
    char B[64];
    int N = FormatExtendedG21(X, B);
    // The returned length leaves out the terminating null, which must still be written because
    // strlen and the string built from B stop there.
    EXPECT_EQ(N, int(std::strlen(B)));
    return B;
}

long double FromBits(std::uint64_t Mantissa, int BiasedExponent, bool Negative) {
    unsigned char Raw[16] = {};
    std::memcpy(Raw, &Mantissa, 8);
    Raw[8] = std::uint8_t(BiasedExponent);
    // The last byte takes the upper seven exponent bits below the sign. Exponent 16383 is 0x3FFF,
    // stored as 0xFF then 0x3F, or 0xBF when negative.
    Raw[9] = std::uint8_t((BiasedExponent >> 8) | (Negative ? 0x80 : 0));
    long double X;
    std::memcpy(&X, Raw, sizeof X);
    return X;
}

TEST(FormatExtendedG21, MatchesTheCLibrary) {
    const long double Special[] = {0.0L,
                                   -0.0L,
                                   1,
                                   -1,
                                   24,
                                   360,
                                   0.0001L,
                                   0.00001L,
                                   3.8836111111111111111L,
                                   1e20L,
                                   1e21L,
                                   123456789012345678901.0L,
                                   9.9999999999999999999995L,
                                   99999999999999999999.5L,
                                   std::numeric_limits<long double>::infinity(),
                                   -std::numeric_limits<long double>::infinity(),
                                   std::numeric_limits<long double>::quiet_NaN(),
                                   std::numeric_limits<long double>::denorm_min(),
                                   std::numeric_limits<long double>::min(),
                                   std::numeric_limits<long double>::max(),
                                   1.0L / 3,
                                   2.0L / 3,
                                   0.5L,
                                   0.125L};
    for (long double X : Special)
        EXPECT_EQ(Fast(X), Printf(X)) << Printf(X);

    std::mt19937_64 Rng(1);
    for (int I = 0; I < 400000; ++I) {
        // Exponents of the values batches write (about 1e-12 .. 1e30), and beyond.
        int Exponent = 16383 + int(Rng() % 200) - 100;
        // The remainder stops at 32766, since exponent 32767 belongs to infinities and NaNs.
        if (I % 10 == 0) Exponent = int(Rng() % 32767);
        // This format stores the leading 1 of the mantissa explicitly, so bit 63 is set to form a
        // valid normal number.
        long double X = FromBits(Rng() | (std::uint64_t(1) << 63), Exponent, Rng() & 1);
        ASSERT_EQ(Fast(X), Printf(X));
    }
    // Values a few units from decimal halfway points and round numbers.
    for (long double Base : {1.0L, 10.0L, 0.1L, 360.0L, 24.0L, 1e-5L}) {
        long double X = Base;
        for (int I = 0; I < 64; ++I) {
            ASSERT_EQ(Fast(X), Printf(X));
            X = std::nextafter(X, 1e40L);
        }
    }
}

TEST(ReadExtended, MatchesStrtold) {
    std::mt19937_64 Rng(2);
    for (int I = 0; I < 300000; ++I) {
        std::string S;
        int Sign = int(Rng() % 3);
        if (Sign == 1) S += '-';
        if (Sign == 2) S += '+';
        int Digits = 1 + int(Rng() % 24);
        // Point runs from -1 to Digits, and both ends write no point. With 3 digits, 0 gives a
        // form like .123 and 2 gives 12.3.
        int Point = int(Rng() % (Digits + 2)) - 1;
        for (int D = 0; D < Digits; ++D) {
            if (D == Point) S += '.';
            S += char('0' + Rng() % 10);
        }
        if (Rng() % 3 == 0) S += "e" + std::to_string(int(Rng() % 80) - 40);
        long double Got = -1;
        ASSERT_TRUE(ReadExtended(S, Got)) << S;
        long double Want = std::strtold(S.c_str(), nullptr);
        // Ten bytes hold the value and the rest is padding, which may differ. Comparing bytes also
        // tells -0 from 0.
        ASSERT_TRUE(std::memcmp(&Got, &Want, 10) == 0) << S;
    }
}

TEST(ReadExtended, TakesOtherFormsAndRejectsPartialNumbers) {
    long double V;
    struct Case {
        const char* Text;
        bool Ok;
    } Cases[] = {{"0x1p3", true}, {"inf", true},  {"-nan", true}, {"1.", true},  {".5", true},
                 {"1e400", true}, {"", false},    {"-", false},   {".", false},  {"1e", false},
                 {"1e+", false},  {"12x", false}, {"1,5", false}, {" 1", false}, {"1 ", false},
                 {"--1", false},  {"e5", false}};
    for (const Case& C : Cases)
        EXPECT_EQ(ReadExtended(C.Text, V), C.Ok) << C.Text;
    ASSERT_TRUE(ReadExtended("0x1p3", V));
    EXPECT_EQ(V, 8);
    ASSERT_TRUE(ReadExtended("-0", V));
    // -0 compares equal to 0, so only signbit shows that the sign was kept.
    EXPECT_TRUE(V == 0 && std::signbit(V));
}

} // namespace
