#pragma once
// The pixel effects as row loops over raw 32-bit pixels. The effect is a template argument
// so that a row runs without any dispatch per pixel; DispatchEffect picks the instance once
// per row or rectangle.

#include "graphics/uDrawStyle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <type_traits>
#include <utility>

// The three ways of combining that the drawing operations use.
enum class TCombine {
    // Single pixels, lines and generated patterns: blends round half up (except the
    // half-and-half blend, which truncates), xor covers all 32 bits, efNeg looks at D.
    Pixel,
    // Filled bars: blends truncate, xor leaves alpha alone, efNeg looks at D.
    Bar,
    // Bitmap copies: as Bar, but efNeg looks at the source pixel and ef16 copies all 32 bits.
    Copy
};

namespace effects {

constexpr std::uint32_t ColourBytes = 0x00FFFFFF;
constexpr std::uint32_t AlphaByte = 0xFF000000;

// Applies F to the blue, green and red bytes of S and D; the alpha byte of D is kept.
template <class F> inline std::uint32_t PerByte(std::uint32_t S, std::uint32_t D, F Op) {
    std::uint32_t R = D & AlphaByte;
    for (int Shift = 0; Shift < 24; Shift += 8)
        R |= std::uint32_t(Op(int((S >> Shift) & 0xFF), int((D >> Shift) & 0xFF))) << Shift;
    return R;
}

// (N*S + (16 - N)*D + Round) / 16 for blue, green and red at once: two bytes per 16-bit lane
// of a 32-bit number, which cannot overflow (at most 16 * 255 + 15 per lane).
template <int N, std::uint32_t Round> inline std::uint32_t Blend(std::uint32_t S, std::uint32_t D) {
    constexpr std::uint32_t Lanes = 0x00FF00FF, Rounding = Round * 0x00010001u;
    std::uint32_t RB = (((S & Lanes) * N + (D & Lanes) * (16 - N) + Rounding) >> 4) & Lanes;
    std::uint32_t G = (((S >> 8) & 0xFF) * N + ((D >> 8) & 0xFF) * (16 - N) + Round) >> 4;
    return RB | (G << 8) | (D & AlphaByte);
}

template <TEffect E, TCombine M> inline std::uint32_t Combine(std::uint32_t S, std::uint32_t D) {
    if constexpr (E == ef00 || E == efDif) {
        return D;
    } else if constexpr (E < ef16) {
        // Half and half truncates in every mode; the other pixel blends round half up.
        constexpr std::uint32_t Round = (M == TCombine::Pixel && E != ef08) ? 8 : 0;
        return Blend<int(E), Round>(S, D);
    } else if constexpr (E == ef16) {
        return S;
    } else if constexpr (E == efAdd) {
        return PerByte(S, D, [](int A, int B) { return std::min(A + B, 255); });
    } else if constexpr (E == efSub) {
        return PerByte(S, D, [](int A, int B) { return std::max(B - A, 0); });
    } else if constexpr (E == efAdd127) {
        return PerByte(S, D, [](int A, int B) { return std::clamp(B + A - 127, 0, 255); });
    } else if constexpr (E == efSub127) {
        return PerByte(S, D, [](int A, int B) { return std::clamp(B - A + 127, 0, 255); });
    } else if constexpr (E == efXor) {
        return M == TCombine::Pixel ? D ^ S : D ^ (S & ColourBytes);
    } else {
        static_assert(E == efNeg);
        std::uint32_t In = M == TCombine::Copy ? S : D;
        return PerByte(In, D, [](int A, int) { return A < 127 ? 255 : 0; });
    }
}

// Sets D[I] = Op(I, D[I]) for N pixels. Four pixels at a time go through a small local
// block before they are stored: a block of known length is turned into vector code at the
// default optimisation level, which a loop over an unknown count of pixels is not. The
// sources a row loop reads never overlap the pixels it writes.
template <class F> inline void EachPixel(std::uint32_t* D, std::size_t N, F Op) {
    constexpr std::size_t Block = 4;
    std::size_t I = 0;
    for (; I + Block <= N; I += Block) {
        std::uint32_t R[Block];
        for (std::size_t K = 0; K < Block; ++K)
            R[K] = Op(I + K, D[I + K]);
        std::memcpy(D + I, R, sizeof R);
    }
    for (; I < N; ++I)
        D[I] = Op(I, D[I]);
}

// Combines one colour into N pixels.
template <TEffect E, TCombine M>
inline void RowConst(std::uint32_t* D, std::size_t N, std::uint32_t S) {
    if constexpr (E == ef16) {
        // wchar_t is 32 bits here, and the C library's wide fill runs at memset's speed
        // (large blocks bypass the cache) where a plain loop does not.
        static_assert(sizeof(wchar_t) == 4);
        std::wmemset(reinterpret_cast<wchar_t*>(D), wchar_t(S), N);
    } else if constexpr (E != ef00 && E != efDif) {
        EachPixel(D, N, [S](std::size_t, std::uint32_t P) { return Combine<E, M>(S, P); });
    }
}

// Combines a row of source pixels into N pixels.
template <TEffect E, TCombine M>
inline void Row(std::uint32_t* D, const std::uint32_t* S, std::size_t N) {
    if constexpr (E == ef16)
        std::memmove(D, S, N * 4);
    else if constexpr (E != ef00 && E != efDif)
        EachPixel(D, N, [S](std::size_t I, std::uint32_t P) { return Combine<E, M>(S[I], P); });
}

template <class F, std::size_t... I>
inline void DispatchImpl(TEffect E, F&& Op, std::index_sequence<I...>) {
    (void)((E == TEffect(I) ? (Op(std::integral_constant<TEffect, TEffect(I)>{}), true) : false) ||
           ...);
}

// The row loops are plain SSE2 code. Some of the painter's AVX routines return with data
// left in the upper halves of the vector registers, and while it is there the processor
// merges those halves into every SSE2 result: a blend then runs four times slower. Clearing
// them costs a cycle; the instruction exists only where AVX does.
void ClearUpperVectors();

// Calls Op with std::integral_constant<TEffect, E> for the effect E, for a row or more.
template <class F> inline void DispatchEffect(TEffect E, F&& Op) {
    ClearUpperVectors();
    DispatchImpl(E, std::forward<F>(Op), std::make_index_sequence<EffectCount>{});
}

// One pixel; for the occasional single write.
template <TCombine M> inline std::uint32_t CombineOne(TEffect E, std::uint32_t S, std::uint32_t D) {
    std::uint32_t R = D;
    DispatchImpl(E, [&](auto Eff) { R = Combine<decltype(Eff)::value, M>(S, D); },
                 std::make_index_sequence<EffectCount>{});
    return R;
}

} // namespace effects
