#include "cli/uExtendedText.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128; // GCC extension; fine on every 64-bit target we build

constexpr int Precision = 21;

// 10^n for n = 0..38 as 128-bit integers.
struct TPowers {
    u128 Value[39];
    constexpr TPowers() : Value() {
        Value[0] = 1;
        for (int I = 1; I < 39; ++I)
            Value[I] = Value[I - 1] * 10;
    }
};
constexpr TPowers Pow10;

// 10^n for n = 0..27: every one of them is exact in the extended format (5^27 < 2^64).
struct TExactPowers {
    long double Value[28];
    constexpr TExactPowers() : Value() {
        Value[0] = 1;
        for (int I = 1; I < 28; ++I)
            Value[I] = Value[I - 1] * 10;
    }
};
constexpr TExactPowers ExactPow10;

// A 192-bit unsigned integer, least significant word first.
struct TWide {
    u64 W[3];
};

TWide Multiply(u64 M, u128 P) {
    u128 Lo = u128(M) * u64(P);
    u128 Hi = u128(M) * u64(P >> 64) + (Lo >> 64);
    return {{u64(Lo), u64(Hi), u64(Hi >> 64)}};
}

// Bit I of a wide number (0 beyond its width).
bool Bit(const TWide& A, int I) {
    return I >= 0 && I < 192 && ((A.W[I / 64] >> (I % 64)) & 1);
}

// Whether any of the bits below bit I is set.
bool AnyBelow(const TWide& A, int I) {
    for (int W = 0; W < 3 && W * 64 < I; ++W) {
        int Bits = I - W * 64;
        u64 Mask = Bits >= 64 ? ~u64(0) : ((u64(1) << Bits) - 1);
        if (A.W[W] & Mask) return true;
    }
    return false;
}

// A shifted right by S bits (0..191); the result must fit 128 bits.
u128 ShiftRight(const TWide& A, int S) {
    u128 Lo = (u128(A.W[1]) << 64) | A.W[0];
    u128 Hi = A.W[2];
    if (S == 0) return Lo;
    if (S < 128) return (Lo >> S) | (Hi << (128 - S));
    return Hi >> (S - 128);
}

// round(M / 2^S * 10^P), halves to even; sets Above when the exact value is at least Limit.
u128 ScaledDigits(u64 M, int S, int P) {
    TWide Product = Multiply(M, Pow10.Value[P]);
    u128 Q = ShiftRight(Product, S);
    if (S > 0 && Bit(Product, S - 1) && (AnyBelow(Product, S - 1) || (Q & 1))) ++Q;
    return Q;
}

// The 21 decimal digits of N (10^20 <= N < 10^21) into Digits.
void WriteDigits(u128 N, char* Digits) {
    u64 High = u64(N / 10000000000ULL); // 11 digits
    u64 Low = u64(N % 10000000000ULL);  // 10 digits
    for (int I = Precision - 1; I >= 11; --I, Low /= 10)
        Digits[I] = char('0' + Low % 10);
    for (int I = 10; I >= 0; --I, High /= 10)
        Digits[I] = char('0' + High % 10);
}

int Fallback(long double X, char* Out) {
    return std::snprintf(Out, 64, "%.21Lg", X);
}

} // namespace

int FormatExtendedG21(long double X, char* Out) {
    if (X == 0) return std::snprintf(Out, 64, "%s", std::signbit(X) ? "-0" : "0");
    if (!std::isfinite(X)) return Fallback(X, Out);

    unsigned char Raw[16] = {};
    std::memcpy(Raw, &X, 10);
    u64 M;
    std::memcpy(&M, Raw, 8);
    int BiasedExponent = ((Raw[9] & 0x7F) << 8) | Raw[8];
    if (BiasedExponent == 0 || !(M >> 63)) return Fallback(X, Out); // subnormal
    int S = -(BiasedExponent - 16383 - 63);                         // X = M / 2^S
    if (S < 0 || S > 191) return Fallback(X, Out);

    // The decimal exponent is the estimate from the binary one or one more.
    int E = int(std::floor((63 - S) * 0.30102999566398119521));
    int P = Precision - 1 - E;
    if (P < 0 || P > 38) return Fallback(X, Out);
    u128 Limit = Pow10.Value[Precision];
    u128 N = ScaledDigits(M, S, P);
    if (N >= Limit) {
        if (P == 0) return Fallback(X, Out);
        ++E;
        N = ScaledDigits(M, S, --P);
    }
    if (N >= Limit) { // rounded up to the next power of ten
        N /= 10;
        ++E;
    }

    char Digits[Precision];
    WriteDigits(N, Digits);
    int Last = Precision - 1; // last significant digit kept
    while (Last > 0 && Digits[Last] == '0')
        --Last;

    char* O = Out;
    if (std::signbit(X)) *O++ = '-';
    if (E < -4 || E >= Precision) {
        *O++ = Digits[0];
        if (Last > 0) {
            *O++ = '.';
            for (int I = 1; I <= Last; ++I)
                *O++ = Digits[I];
        }
        O += std::snprintf(O, 16, "e%c%02d", E < 0 ? '-' : '+', E < 0 ? -E : E);
    } else if (E >= 0) {
        for (int I = 0; I <= E; ++I)
            *O++ = Digits[I];
        if (Last > E) {
            *O++ = '.';
            for (int I = E + 1; I <= Last; ++I)
                *O++ = Digits[I];
        }
    } else {
        *O++ = '0';
        *O++ = '.';
        for (int I = -1; I > E; --I)
            *O++ = '0';
        for (int I = 0; I <= Last; ++I)
            *O++ = Digits[I];
    }
    *O = 0;
    return int(O - Out);
}

bool ReadExtended(std::string_view Text, long double& Value) {
    // Fast path: at most 19 significant digits and a small decimal exponent. The digits are
    // then an exact integer and 10^k (k <= 27) an exact extended value, so one multiplication
    // or division rounds once, to the same value strtold gives.
    std::size_t I = 0, L = Text.size();
    bool Negative = false;
    if (I < L && (Text[I] == '+' || Text[I] == '-')) Negative = Text[I++] == '-';
    u64 Digits = 0;
    int Significant = 0, Scale = 0;
    bool AnyDigit = false, Point = false, Exact = true;
    for (; I < L; ++I) {
        char C = Text[I];
        if (C == '.' && !Point) {
            Point = true;
            continue;
        }
        if (C < '0' || C > '9') break;
        AnyDigit = true;
        if (Digits == 0 && C == '0') {
            if (Point) --Scale;
            continue;
        }
        if (++Significant > 19) {
            Exact = false;
            break;
        }
        Digits = Digits * 10 + u64(C - '0');
        if (Point) --Scale;
    }
    if (Exact && AnyDigit && I < L && (Text[I] == 'e' || Text[I] == 'E')) {
        std::size_t J = I + 1;
        bool ExpNegative = false;
        if (J < L && (Text[J] == '+' || Text[J] == '-')) ExpNegative = Text[J++] == '-';
        int Exponent = 0, ExpDigits = 0;
        for (; J < L && Text[J] >= '0' && Text[J] <= '9' && ExpDigits < 6; ++J, ++ExpDigits)
            Exponent = Exponent * 10 + (Text[J] - '0');
        if (ExpDigits > 0 && ExpDigits < 6) {
            Scale += ExpNegative ? -Exponent : Exponent;
            I = J;
        } else {
            Exact = false;
        }
    }
    if (Exact && AnyDigit && I == L && Scale >= -27 && Scale <= 27) {
        long double V = Digits;
        V = Scale < 0 ? V / ExactPow10.Value[-Scale] : V * ExactPow10.Value[Scale];
        Value = Negative ? -V : V;
        return true;
    }

    if (Text.empty() || Text.size() > 512) return false;
    char Buffer[513];
    std::memcpy(Buffer, Text.data(), Text.size());
    Buffer[Text.size()] = 0;
    if (std::isspace(static_cast<unsigned char>(Buffer[0]))) return false; // strtold would skip it
    char* End = nullptr;
    Value = std::strtold(Buffer, &End);
    return End == Buffer + Text.size();
}
