// The area operations of TRasterBitmap: generated patterns, form backgrounds, textures,
// resizing by area averaging and colour counting.

#include "files/uFiles.h"
#include "graphics/Effects.h"
#include "graphics/GraphArith.h"
#include "graphics/uRasterBitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <emmintrin.h>
#include <future>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace {

std::uint32_t* Row32(PPixel P) {
    return reinterpret_cast<std::uint32_t*>(P);
}

// Spectrum table: ten blocks of 256 whose three offsets (0, 512, 1024) give blue, red and
// green ramps that walk round the colour circle.
const std::array<std::uint8_t, 2560>& SpectrumTable() {
    static const std::array<std::uint8_t, 2560> Table = [] {
        std::array<std::uint8_t, 2560> T{};
        for (int I = 0; I < 2560; ++I) {
            int Block = I / 256, R = I % 256;
            int V = 0;
            if (Block == 0 || Block == 5 || Block == 6)
                V = 255;
            else if (Block == 1 || Block == 7)
                V = 255 - R;
            else if (Block == 4)
                V = R;
            T[std::size_t(I)] = std::uint8_t(V);
        }
        return T;
    }();
    return Table;
}

// Triangle wave: up 0..255, then down.
int Triangle(std::int64_t K) {
    return K < 256 ? int(K) : int(511 - K);
}

std::uint32_t Pack(const std::int64_t* B) {
    auto Byte = [](std::int64_t V) { return std::uint32_t(std::clamp<std::int64_t>(V, 0, 255)); };
    return Byte(B[0]) | (Byte(B[1]) << 8) | (Byte(B[2]) << 16);
}

// The cut window set for a scope and restored when the scope ends, however it ends.
class TCutWindowScope {
  public:
    TCutWindowScope(TRasterBitmap& B, const TRect& R) : Bitmap(B), Saved(B.CutWindow()) {
        B.SetCutWindow(R);
    }
    ~TCutWindowScope() { Bitmap.SetCutWindow(Saved); }
    TCutWindowScope(const TCutWindowScope&) = delete;
    TCutWindowScope& operator=(const TCutWindowScope&) = delete;

  private:
    TRasterBitmap& Bitmap;
    TRect Saved;
};

// 128-bit products, a GCC and Clang extension on 64-bit targets.
__extension__ typedef unsigned __int128 TUInt128;

// Exact (N + D/2) / D for every N up to 256*D, by one multiplication and shift: the
// quotient is exact because the error of the reciprocal times the largest N stays below 1/D.
class TRoundingDivider {
  public:
    explicit TRoundingDivider(std::uint64_t D) : Half(D / 2) {
        int Bits = std::bit_width(D);
        Shift = 2 * Bits + 9;
        TUInt128 One = 1;
        Multiplier = std::uint64_t(((One << Shift) + D - 1) / D);
        Narrow = Bits + 9 + std::bit_width(Multiplier) <= 64;
    }
    std::uint32_t operator()(std::uint64_t N) const {
        if (Narrow) return std::uint32_t(((N + Half) * Multiplier) >> Shift);
        return std::uint32_t((TUInt128(N + Half) * Multiplier) >> Shift);
    }

  private:
    std::uint64_t Half;
    std::uint64_t Multiplier;
    int Shift;
    bool Narrow;
};

// How the source cells of one axis overlap a destination cell on the common grid: source
// cell s covers [s*NewSize, (s+1)*NewSize), destination cell d covers [d*Size, (d+1)*Size).
// Both sizes may be divided by a common factor first: every overlap shrinks by that factor,
// so averages and their rounding stay the same.
struct TAxisWeights {
    std::vector<int> First;            // first source cell of each destination cell
    std::vector<int> Count;            // number of source cells
    std::vector<std::size_t> Offset;   // start in Weight
    std::vector<std::uint32_t> Weight; // overlap lengths; each cell's add up to Size

    TAxisWeights(std::int64_t Size, std::int64_t NewSize, std::int64_t Unit) {
        for (std::int64_t D = 0; D < NewSize; ++D) {
            std::int64_t Lo = D * Size, Hi = Lo + Size;
            std::int64_t S1 = Lo / NewSize, S2 = (Hi - 1) / NewSize;
            First.push_back(int(S1));
            Count.push_back(int(S2 - S1 + 1));
            Offset.push_back(Weight.size());
            for (std::int64_t S = S1; S <= S2; ++S)
                Weight.push_back(std::uint32_t(
                    (std::min(Hi, (S + 1) * NewSize) - std::max(Lo, S * NewSize)) / Unit));
        }
    }
};

// The three colour bytes of a pixel spread into 21-bit lanes of one number, so that one
// multiplication weighs all three while the weighted sums stay below 2^21.
constexpr int LaneBits = 21;
constexpr std::uint64_t LaneMask = (std::uint64_t(1) << LaneBits) - 1;
inline std::uint64_t Spread(std::uint32_t V) {
    return (V & 0xFF) | (std::uint64_t((V >> 8) & 0xFF) << LaneBits) |
           (std::uint64_t((V >> 16) & 0xFF) << (2 * LaneBits));
}

// The shared plan of one resize.
struct TResizePlan {
    const TRasterBitmap& Src;
    TRasterBitmap& Dst;
    TAxisWeights Cols, Rows;
    std::uint64_t Area; // the weights of one destination pixel add up to this
    TRoundingDivider Divide;
    std::uint32_t Hole;
    // A pixel is a hole when its hole weight, in the grid units before any common factor
    // was taken out, reaches half the full area: HoleWeight in units of HoleUnit.
    std::uint64_t HoleUnit;
    std::uint64_t HoleWeight;
};

// One source row summed horizontally into every destination column, in lanes.
void SumRowLanes(const std::uint32_t* Src, const TAxisWeights& Cols, std::uint64_t* Out) {
    const std::size_t N = Cols.First.size();
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint32_t* P = Src + Cols.First[I];
        const std::uint32_t* W = Cols.Weight.data() + Cols.Offset[I];
        std::uint64_t Sum = 0;
        for (int K = 0; K < Cols.Count[I]; ++K)
            Sum += W[K] * Spread(P[K]);
        Out[I] = Sum;
    }
}

// An axis on which every destination cell overlaps at most two source cells (any scale
// between halving and enlarging): the two taps of each cell, the second of weight 0 when
// there is only one.
struct TTwoTaps {
    std::vector<int> First;
    std::vector<std::uint32_t> W0, W1;
};

std::optional<TTwoTaps> TwoTaps(const TAxisWeights& A) {
    TTwoTaps T;
    for (std::size_t I = 0; I < A.First.size(); ++I) {
        if (A.Count[I] > 2) return std::nullopt;
        T.First.push_back(A.First[I]);
        T.W0.push_back(A.Weight[A.Offset[I]]);
        T.W1.push_back(A.Count[I] == 2 ? A.Weight[A.Offset[I] + 1] : 0);
    }
    return T;
}

// The lanes of a weighted sum back as a pixel, each divided by the area with rounding.
struct TLaneDivider {
    const TRoundingDivider& Divide;
    std::uint64_t HalfLanes; // half the area in every lane
    int Shift;               // log2 of the area when it is a power of two, else -1

    std::uint32_t operator()(std::uint64_t A) const {
        if (Shift >= 0) {
            A += HalfLanes;
            return std::uint32_t(((A >> Shift) & 0xFF) | (((A >> (LaneBits + Shift)) & 0xFF) << 8) |
                                 (((A >> (2 * LaneBits + Shift)) & 0xFF) << 16));
        }
        return Divide(A & LaneMask) | (Divide((A >> LaneBits) & LaneMask) << 8) |
               (Divide(A >> (2 * LaneBits)) << 16);
    }
};

// The fast form: no holes, and every weighted sum, half the area added, fits its lane.
void ResizeLanes(const TResizePlan& Plan, int J0, int J1, const TInterruptProcedure& Interrupt) {
    const int W = Plan.Src.Width(), NewX = Plan.Dst.Width(), NewY = Plan.Dst.Height();
    const std::uint64_t Half = Plan.Area / 2;
    const TLaneDivider Out{Plan.Divide, Half | (Half << LaneBits) | (Half << (2 * LaneBits)),
                           std::has_single_bit(Plan.Area) ? std::countr_zero(Plan.Area) : -1};
    const std::optional<TTwoTaps> Cols = TwoTaps(Plan.Cols), Rows = TwoTaps(Plan.Rows);
    std::vector<std::uint64_t> Spreaded(std::size_t(W) + 1, 0);
    std::vector<std::uint64_t> Cache[2] = {std::vector<std::uint64_t>(std::size_t(NewX)),
                                           std::vector<std::uint64_t>(std::size_t(NewX))};
    int CachedRow[2] = {-1, -1};
    // The horizontal sums of a source row; the two most recent rows are kept, as
    // consecutive destination rows share at most one source row at their boundary.
    auto Sums = [&](int Y) -> const std::uint64_t* {
        for (int C = 0; C < 2; ++C)
            if (CachedRow[C] == Y) return Cache[C].data();
        int C = CachedRow[0] < CachedRow[1] ? 0 : 1;
        const auto* P = reinterpret_cast<const std::uint32_t*>(Plan.Src.GetPixelAddr(0, Y));
        std::uint64_t* O = Cache[C].data();
        if (Cols) {
            for (int X = 0; X < W; ++X)
                Spreaded[std::size_t(X)] = Spread(P[X]);
            const int* F = Cols->First.data();
            const std::uint32_t *W0 = Cols->W0.data(), *W1 = Cols->W1.data();
            for (int I = 0; I < NewX; ++I)
                O[I] =
                    W0[I] * Spreaded[std::size_t(F[I])] + W1[I] * Spreaded[std::size_t(F[I]) + 1];
        } else {
            SumRowLanes(P, Plan.Cols, O);
        }
        CachedRow[C] = Y;
        return O;
    };
    std::vector<std::uint64_t> Acc(static_cast<std::size_t>(NewX));
    for (int J = J0; J < J1; ++J) {
        if (Interrupt && Interrupt(int(std::int64_t(J) * 1024 / NewY))) break;
        std::uint32_t* D = Row32(Plan.Dst.GetPixelAddr(0, J));
        const std::size_t RJ = std::size_t(J);
        if (Rows) {
            const std::uint64_t* S0 = Sums(Rows->First[RJ]);
            const std::uint64_t W0 = Rows->W0[RJ], W1 = Rows->W1[RJ];
            const std::uint64_t* S1 = W1 ? Sums(Rows->First[RJ] + 1) : S0;
            for (int I = 0; I < NewX; ++I)
                D[I] = Out(W0 * S0[I] + W1 * S1[I]);
            continue;
        }
        const std::uint32_t* Wy = Plan.Rows.Weight.data() + Plan.Rows.Offset[RJ];
        for (int K = 0; K < Plan.Rows.Count[RJ]; ++K) {
            const std::uint64_t* S = Sums(Plan.Rows.First[RJ] + K);
            const std::uint64_t Weight = Wy[K];
            if (K == 0)
                for (int I = 0; I < NewX; ++I)
                    Acc[std::size_t(I)] = Weight * S[I];
            else
                for (int I = 0; I < NewX; ++I)
                    Acc[std::size_t(I)] += Weight * S[I];
        }
        for (int I = 0; I < NewX; ++I)
            D[I] = Out(Acc[std::size_t(I)]);
    }
}

// The commonest map scalings (by a factor between one half and two, the weights of a
// destination pixel adding up to a power of two no larger than 256) in SSE2, which every
// x86-64 processor has. Every weighted sum, half the area added, then stays below 2^16, so
// eight channels (two pixels) are weighed exactly in one 16-bit multiplication and the
// rounding division is a shift: the result is the same as that of the other forms.
bool Sse2Fits(const TResizePlan& Plan, const std::optional<TTwoTaps>& Cols,
              const std::optional<TTwoTaps>& Rows) {
    return !Plan.Src.Transparent && Cols && Rows && Plan.Src.Width() >= 2 && Plan.Area <= 256 &&
           std::has_single_bit(Plan.Area);
}

void ResizeSse2(const TResizePlan& Plan, const TTwoTaps& Cols, const TTwoTaps& Rows, int J0, int J1,
                const TInterruptProcedure& Interrupt) {
    const int W = Plan.Src.Width(), NewX = Plan.Dst.Width(), NewY = Plan.Dst.Height();
    // Each column reads the two pixels at First; a last column with a single tap reads the
    // pixel before it with weight 0, so that no read passes the row's end.
    std::vector<int> First(static_cast<std::size_t>(NewX));
    std::vector<std::int16_t> Weights(8 * static_cast<std::size_t>(NewX)); // w0 x 4, w1 x 4
    for (std::size_t I = 0; I < std::size_t(NewX); ++I) {
        std::int16_t W0 = std::int16_t(Cols.W0[I]), W1 = std::int16_t(Cols.W1[I]);
        First[I] = Cols.First[I];
        if (First[I] + 1 >= W) {
            First[I] = W - 2;
            W1 = W0;
            W0 = 0;
        }
        std::fill_n(Weights.begin() + std::ptrdiff_t(8 * I), 4, W0);
        std::fill_n(Weights.begin() + std::ptrdiff_t(8 * I + 4), 4, W1);
    }
    const __m128i Zero = _mm_setzero_si128();
    // The horizontal sums of a source row, four 16-bit channels a destination pixel; the two
    // most recent rows are kept, as consecutive destination rows share at most one.
    const std::size_t Lanes = 4 * std::size_t(NewX);
    std::vector<std::uint16_t> Cache[2] = {std::vector<std::uint16_t>(Lanes + 4),
                                           std::vector<std::uint16_t>(Lanes + 4)};
    int CachedRow[2] = {-1, -1};
    auto Sums = [&](int Y) -> const std::uint16_t* {
        for (int C = 0; C < 2; ++C)
            if (CachedRow[C] == Y) return Cache[C].data();
        const int C = CachedRow[0] < CachedRow[1] ? 0 : 1;
        const auto* Src = reinterpret_cast<const std::uint8_t*>(Plan.Src.GetPixelAddr(0, Y));
        std::uint16_t* Out = Cache[C].data();
        auto Pair = [&](std::size_t I) {
            const __m128i P = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Src + 4 * First[I]));
            const __m128i Wt =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Weights.data() + 8 * I));
            return _mm_mullo_epi16(_mm_unpacklo_epi8(P, Zero), Wt);
        };
        std::size_t I = 0;
        for (; I + 1 < std::size_t(NewX); I += 2) {
            const __m128i A = Pair(I), B = Pair(I + 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 4 * I),
                             _mm_add_epi16(_mm_unpacklo_epi64(A, B), _mm_unpackhi_epi64(A, B)));
        }
        if (I < std::size_t(NewX)) {
            const __m128i A = Pair(I);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + 4 * I),
                             _mm_add_epi16(A, _mm_srli_si128(A, 8)));
        }
        CachedRow[C] = Y;
        return Out;
    };
    const __m128i Half = _mm_set1_epi16(short(Plan.Area / 2));
    const __m128i Shift = _mm_cvtsi32_si128(std::countr_zero(Plan.Area));
    const __m128i ColourBytes = _mm_set1_epi32(int(effects::ColourBytes));
    for (int J = J0; J < J1; ++J) {
        if (Interrupt && Interrupt(int(std::int64_t(J) * 1024 / NewY))) break;
        const std::size_t RJ = std::size_t(J);
        const std::uint16_t* S0 = Sums(Rows.First[RJ]);
        const std::uint16_t* S1 = Rows.W1[RJ] ? Sums(Rows.First[RJ] + 1) : S0;
        const __m128i V0 = _mm_set1_epi16(short(Rows.W0[RJ])),
                      V1 = _mm_set1_epi16(short(Rows.W1[RJ]));
        // Two pixels of 16-bit channels: weighed, rounded and divided.
        auto Two = [&](std::size_t L) {
            const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S0 + L));
            const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S1 + L));
            const __m128i Sum =
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(A, V0), _mm_mullo_epi16(B, V1)), Half);
            return _mm_srl_epi16(Sum, Shift);
        };
        auto* D = reinterpret_cast<std::uint8_t*>(Plan.Dst.GetPixelAddr(0, J));
        std::size_t I = 0;
        for (; I + 3 < std::size_t(NewX); I += 4) {
            const __m128i P =
                _mm_and_si128(_mm_packus_epi16(Two(4 * I), Two(4 * I + 8)), ColourBytes);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 4 * I), P);
        }
        // The last pixels; the row sums have room for a pixel past the end.
        for (; I < std::size_t(NewX); I += 2) {
            const __m128i P = _mm_and_si128(_mm_packus_epi16(Two(4 * I), Zero), ColourBytes);
            if (I + 1 < std::size_t(NewX))
                _mm_storel_epi64(reinterpret_cast<__m128i*>(D + 4 * I), P);
            else
                *reinterpret_cast<std::uint32_t*>(D + 4 * I) = std::uint32_t(_mm_cvtsi128_si32(P));
        }
    }
}

// One source row summed horizontally into every destination column: blue, green, red and
// the weight of transparent pixels.
template <bool WithHoles>
void SumRow(const std::uint32_t* Src, const TAxisWeights& Cols, std::uint32_t Hole,
            std::uint32_t* Out) {
    const std::size_t N = Cols.First.size();
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint32_t* P = Src + Cols.First[I];
        const std::uint32_t* W = Cols.Weight.data() + Cols.Offset[I];
        std::uint32_t B = 0, G = 0, R = 0, T = 0;
        for (int K = 0; K < Cols.Count[I]; ++K) {
            std::uint32_t V = P[K], Wt = W[K];
            B += Wt * (V & 0xFF);
            G += Wt * ((V >> 8) & 0xFF);
            R += Wt * ((V >> 16) & 0xFF);
            if constexpr (WithHoles) T += (V & effects::ColourBytes) == Hole ? Wt : 0;
        }
        Out[4 * I] = B;
        Out[4 * I + 1] = G;
        Out[4 * I + 2] = R;
        Out[4 * I + 3] = T;
    }
}

// The general form, channel by channel, with holes when the source has them.
template <class TAcc, bool WithHoles>
void ResizeChannels(const TResizePlan& Plan, int J0, int J1, const TInterruptProcedure& Interrupt) {
    const int NewX = Plan.Dst.Width(), NewY = Plan.Dst.Height();
    const std::size_t Lanes = 4 * std::size_t(NewX);
    // The horizontal sums of the two most recent source rows: consecutive destination rows
    // share at most one source row at their boundary.
    std::vector<std::uint32_t> Cache[2] = {std::vector<std::uint32_t>(Lanes),
                                           std::vector<std::uint32_t>(Lanes)};
    int CachedRow[2] = {-1, -1};
    auto Sums = [&](int Y) -> const std::uint32_t* {
        for (int C = 0; C < 2; ++C)
            if (CachedRow[C] == Y) return Cache[C].data();
        int C = CachedRow[0] < CachedRow[1] ? 0 : 1;
        SumRow<WithHoles>(reinterpret_cast<const std::uint32_t*>(Plan.Src.GetPixelAddr(0, Y)),
                          Plan.Cols, Plan.Hole, Cache[C].data());
        CachedRow[C] = Y;
        return Cache[C].data();
    };
    std::vector<TAcc> Acc(Lanes);
    for (int J = J0; J < J1; ++J) {
        if (Interrupt && Interrupt(int(std::int64_t(J) * 1024 / NewY))) break;
        const std::size_t RJ = std::size_t(J);
        const std::uint32_t* Wy = Plan.Rows.Weight.data() + Plan.Rows.Offset[RJ];
        for (int K = 0; K < Plan.Rows.Count[RJ]; ++K) {
            const std::uint32_t* S = Sums(Plan.Rows.First[RJ] + K);
            const TAcc Weight = Wy[K];
            if (K == 0)
                for (std::size_t L = 0; L < Lanes; ++L)
                    Acc[L] = Weight * S[L];
            else
                for (std::size_t L = 0; L < Lanes; ++L)
                    Acc[L] += Weight * S[L];
        }
        std::uint32_t* D = Row32(Plan.Dst.GetPixelAddr(0, J));
        for (int I = 0; I < NewX; ++I) {
            const TAcc* A = Acc.data() + 4 * I;
            if (WithHoles && std::uint64_t(A[3]) * Plan.HoleUnit >= Plan.HoleWeight)
                D[I] = Plan.Hole;
            else
                D[I] = Plan.Divide(A[0]) | (Plan.Divide(A[1]) << 8) | (Plan.Divide(A[2]) << 16);
        }
    }
}

} // namespace

void TRasterBitmap::GenerateRGBEx(int X1, int Y1, int X2, int Y2, TGenFunc Func,
                                  const TGenColors& Colors, TEffect Effect, int Ofs,
                                  const TInterruptProcedure& InterruptProcedure) {
    if (Empty() || Effect == ef00 || !ClipRect(X1, Y1, X2, Y2)) return;
    // The pattern spans the visible part of the rectangle.
    const std::int64_t W = X2 - X1 + 1, H = Y2 - Y1 + 1;
    const std::int64_t F = std::max<std::int64_t>(W - 1, 1), G = std::max<std::int64_t>(H - 1, 1);
    std::int64_t C[4][3];
    for (int K = 0; K < 4; ++K) {
        std::uint32_t V = ColorToRGBStack(Colors[std::size_t(K)]);
        for (int B = 0; B < 3; ++B)
            C[K][B] = (V >> (8 * B)) & 0xFF;
    }
    const auto& S = SpectrumTable();
    std::vector<std::uint32_t> Buffer(std::size_t(W), 0);
    const std::uint32_t Hole = ColorToRGBStack(TransparentColor);
    const std::ptrdiff_t Step = FByteX / 4;

    // Runs the rows with the pixel generator Gen(X, Z, Bytes).
    auto Run = [&](auto Gen) {
        const std::int64_t XStart = ((Ofs % W) + W) % W;
        std::uint32_t* Row = Row32(GetPixelAddr(X1, Y1));
        for (std::int64_t R = 0; R < H; ++R, Row -= Step) {
            const std::int64_t Z = ((R + Ofs) % H + H) % H;
            if (InterruptProcedure && InterruptProcedure(int(Z * 1024 / H))) return;
            std::int64_t X = XStart;
            for (std::int64_t I = 0; I < W; ++I) {
                std::int64_t B[3];
                Gen(X, Z, B);
                Buffer[std::size_t(I)] = Pack(B);
                if (++X == W) X = 0;
            }
            effects::DispatchEffect(Effect, [&](auto E) {
                constexpr TEffect Eff = decltype(E)::value;
                if (!Transparent) {
                    effects::Row<Eff, TCombine::Pixel>(Row, Buffer.data(), std::size_t(W));
                    return;
                }
                for (std::size_t I = 0; I < std::size_t(W); ++I)
                    if ((Row[I] & effects::ColourBytes) != Hole)
                        Row[I] = effects::Combine<Eff, TCombine::Pixel>(Buffer[I], Row[I]);
            });
        }
    };
    auto T8 = [](std::int64_t V) { return Triangle((8 * V) % 512); };

    switch (Func) {
    case gfSpecHorz:
    case gfSpecVert:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            std::size_t I = std::size_t(Func == gfSpecHorz ? X * 1536 / W : Z * 1536 / H);
            B[0] = S[I];
            B[1] = S[I + 1024];
            B[2] = S[I + 512];
        });
        break;
    case gfTriaHorz:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            std::int64_t Gz = Z * 256 / H;
            B[0] = 355 - X * 256 / W - Gz;
            B[1] = 320 - (G - Z) * 256 / H - std::abs(2 * X - F) * 128 / W;
            B[2] = 355 - (F - X) * 256 / W - Gz;
        });
        break;
    case gfTriaVert:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            std::int64_t M = X * 256 / W;
            B[0] = 355 - M - Z * 256 / H;
            B[1] = 320 - (F - X) * 256 / W - std::abs(Z - G / 2) * 256 / H;
            B[2] = 355 - (G - Z) * 256 / H - M;
        });
        break;
    case gfLineHorz:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            B[0] = T8(Z);
            B[1] = T8(X);
            B[2] = (G - Z) * 256 / H;
        });
        break;
    case gfLineVert:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            B[0] = T8(X);
            B[1] = T8(Z);
            B[2] = (F - X) * 256 / W;
        });
        break;
    case gfCLineHorz:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            std::int64_t Ramp = (G - Z) * 256 / H;
            for (int K = 0; K < 3; ++K)
                B[K] = C[0][K] * T8(Z) / 256 + C[1][K] * T8(X) / 256 + C[2][K] * Ramp / 256;
        });
        break;
    case gfCLineVert:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            std::int64_t Ramp = (F - X) * 256 / W;
            for (int K = 0; K < 3; ++K)
                B[K] = C[0][K] * T8(X) / 256 + C[1][K] * T8(Z) / 256 + C[2][K] * Ramp / 256;
        });
        break;
    case gfRandomLines: {
        // Random walks carried from pixel to pixel along the rows.
        std::int64_t Walk[3] = {127, 127, 127};
        Run([&](std::int64_t, std::int64_t, std::int64_t* B) {
            for (int K = 0; K < 3; ++K) {
                Walk[K] += C[0][K] - Random(std::uint32_t(2 * C[0][K] + 1));
                B[K] = Walk[K];
            }
        });
        break;
    }
    case gfRandom:
        Run([&](std::int64_t, std::int64_t, std::int64_t* B) {
            for (int K = 0; K < 3; ++K)
                B[K] = Random(std::uint32_t(C[0][K] + 1));
        });
        break;
    case gfFadeHorz:
        Run([&](std::int64_t X, std::int64_t, std::int64_t* B) {
            for (int K = 0; K < 3; ++K)
                B[K] = RandomDiv((F - X) * C[0][K] + X * C[1][K], std::uint32_t(F));
        });
        break;
    case gfFadeVert:
        Run([&](std::int64_t, std::int64_t Z, std::int64_t* B) {
            for (int K = 0; K < 3; ++K)
                B[K] = RandomDiv((G - Z) * C[2][K] + Z * C[3][K], std::uint32_t(G));
        });
        break;
    case gfFade2x: {
        // One dithered column fade and one row fade per call; each pixel is their average.
        std::vector<std::int64_t> Across(std::size_t(3 * W)), Down(std::size_t(3 * H));
        for (std::int64_t X = 0; X < W; ++X)
            for (int K = 0; K < 3; ++K)
                Across[std::size_t(3 * X + K)] =
                    RandomDiv((F - X) * C[0][K] + X * C[1][K], std::uint32_t(F));
        for (std::int64_t Z = 0; Z < H; ++Z)
            for (int K = 0; K < 3; ++K)
                Down[std::size_t(3 * Z + K)] =
                    RandomDiv((G - Z) * C[2][K] + Z * C[3][K], std::uint32_t(G));
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            for (int K = 0; K < 3; ++K)
                B[K] = (Across[std::size_t(3 * X + K)] + Down[std::size_t(3 * Z + K)]) / 2;
        });
        break;
    }
    case gfFadeIOH:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            std::int64_t A = 2 * (W - 1 - X), Bz = 2 * (H - 1 - Z);
            for (int K = 0; K < 3; ++K)
                B[K] = A * C[1][K] / (2 * W) + Bz * C[0][K] / (2 * H);
        });
        break;
    case gfFadeIOV:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            std::int64_t A = 2 * (W - 1 - X), Bz = 2 * (H - 1 - Z);
            for (int K = 0; K < 3; ++K)
                B[K] = (2 * W - A) * C[3][K] / (2 * W) + (2 * H - Bz) * C[2][K] / (2 * H);
        });
        break;
    case gfFade2xx:
        Run([&](std::int64_t X, std::int64_t Z, std::int64_t* B) {
            std::int64_t A = 2 * (W - 1 - X), Bz = 2 * (H - 1 - Z);
            for (int K = 0; K < 3; ++K)
                B[K] = (A * C[1][K] + (2 * W - A) * C[3][K]) / (2 * W) +
                       (Bz * C[0][K] + (2 * H - Bz) * C[2][K]) / (2 * H);
        });
        break;
    case gfNone:
        Run([&](std::int64_t, std::int64_t, std::int64_t* B) {
            for (int K = 0; K < 3; ++K)
                B[K] = C[0][K];
        });
        break;
    }
}

void TRasterBitmap::GenerateRGBEx(const TRect& Rect, TGenFunc Func, const TGenColors& Colors,
                                  TEffect Effect, int Ofs,
                                  const TInterruptProcedure& InterruptProcedure) {
    GenerateRGBEx(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Func, Colors, Effect, Ofs,
                  InterruptProcedure);
}

void TRasterBitmap::GenerateRGB(TGenFunc Func, const TGenColors& Colors, TEffect Effect,
                                const TInterruptProcedure& InterruptProcedure) {
    GenerateRGBEx(0, 0, FWidth - 1, FHeight - 1, Func, Colors, Effect, 0, InterruptProcedure);
}

namespace {

// The texture of form backgrounds: the first picture "Form" of the graphics folder, loaded
// on first use; without one it stays empty for the run.
const TRasterBitmap& FormTexture() {
    static const TRasterBitmap& Texture = *[] {
        auto* T = new TRasterBitmap;
        for (std::u16string_view Ext : {u"png", u"gif", u"jpg", u"jpeg", u"ico"}) {
            const std::u16string Name = GraphDir + u"Form." + std::u16string(Ext);
            if (FileExistsEx(Name)) {
                T->LoadFromFile(Name);
                break;
            }
        }
        return T;
    }();
    return Texture;
}

} // namespace

void TRasterBitmap::FormBitmap(TColor Color) {
    // Light at the left and top, dark at the right and bottom.
    TColor C = ::ColorToRGB(Color) & 0xFFFFFF;
    TColor Light = LighterColor(C), Dark = DarkerColor(C);
    GenerateRGB(gfFade2x, {Light, Dark, Light, Dark}, ef16, nullptr);
    const TRasterBitmap& Texture = FormTexture();
    if (!Texture.Empty()) this->Texture(&Texture, ef04);
}

void TRasterBitmap::Texture(const TRasterBitmap* BmpS, TEffect Effect) {
    TRect Range{0, 0, FWidth - 1, FHeight - 1};
    Texture(BmpS, Range, Effect);
}

void TRasterBitmap::Texture(const TRasterBitmap* BmpS, TRect& Range, TEffect Effect) {
    if (!BmpS || BmpS->Empty() || Empty()) return;
    TCutWindowScope Scope(*this, Range);
    // The tiles start at the bitmap's corner whatever the range, so neighbouring ranges
    // textured apart still match.
    const int NX = (FWidth + BmpS->Width() - 1) / BmpS->Width();
    const int NY = (FHeight + BmpS->Height() - 1) / BmpS->Height();
    for (int J = 0; J < NY; ++J)
        for (int I = 0; I < NX; ++I)
            Bmp(I * BmpS->Width(), J * BmpS->Height(), BmpS, Effect);
}

void TRasterBitmap::Resize(int NewX, int NewY, const TRasterBitmap* BmpS,
                           const TInterruptProcedure& InterruptProcedure) {
    if (NewX <= 0 || NewY <= 0) return;
    const TRasterBitmap* Src = BmpS ? BmpS : this;
    const int W = Src->Width(), H = Src->Height();
    if (W == NewX && H == NewY) {
        if (Src != this) FromBitmap(Src);
        return;
    }
    if (Src->Empty()) {
        SetSize(NewX, NewY, clNone);
        return;
    }
    TRasterBitmap Temp;
    TRasterBitmap& Dst = Src == this ? Temp : *this;
    Dst.ChangeRB = Src->ChangeRB;
    Dst.SetSize(NewX, NewY, clNone);
    if (Dst.Empty()) {
        // The new size could not be made (the bitmap has said why): the picture goes, as it
        // goes when made into another bitmap, so that nobody takes the old one for the new.
        FreeImage();
        return;
    }
    Dst.Transparent = Src->Transparent;
    Dst.TransparentColor = Src->TransparentColor;

    const std::int64_t UnitX = std::gcd(std::int64_t(W), std::int64_t(NewX));
    const std::int64_t UnitY = std::gcd(std::int64_t(H), std::int64_t(NewY));
    const std::uint64_t Area = std::uint64_t(W / UnitX) * std::uint64_t(H / UnitY);
    const TResizePlan Plan{*Src,
                           Dst,
                           TAxisWeights(W, NewX, UnitX),
                           TAxisWeights(H, NewY, UnitY),
                           Area,
                           TRoundingDivider(Area),
                           Src->ColorToRGBStack(Src->TransparentColor),
                           std::uint64_t(UnitX * UnitY),
                           std::uint64_t(W) * std::uint64_t(H) / 2};
    const std::optional<TTwoTaps> Cols = TwoTaps(Plan.Cols), Rows = TwoTaps(Plan.Rows);
    auto Band = [&](int J0, int J1, const TInterruptProcedure& Interrupt) {
        if (Sse2Fits(Plan, Cols, Rows))
            ResizeSse2(Plan, *Cols, *Rows, J0, J1, Interrupt);
        else if (!Src->Transparent && Area * 256 <= LaneMask + 1)
            ResizeLanes(Plan, J0, J1, Interrupt);
        else if (Area * 256 < (std::uint64_t(1) << 32))
            Src->Transparent ? ResizeChannels<std::uint32_t, true>(Plan, J0, J1, Interrupt)
                             : ResizeChannels<std::uint32_t, false>(Plan, J0, J1, Interrupt);
        else
            Src->Transparent ? ResizeChannels<std::uint64_t, true>(Plan, J0, J1, Interrupt)
                             : ResizeChannels<std::uint64_t, false>(Plan, J0, J1, Interrupt);
    };
    // Large pictures are made in bands of rows on every core. With an interrupt routine the
    // work stays on the calling thread, which is the only one allowed to call it.
    const unsigned Cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    if (InterruptProcedure || Cores < 2 || std::int64_t(NewX) * NewY < (1 << 18)) {
        Band(0, NewY, InterruptProcedure);
    } else {
        // The bands' futures wait for their threads when they go, so every thread is joined
        // before the plan and the pictures it reads go, also when starting a thread or a band
        // fails; get() hands a band's failure on to the caller.
        std::vector<std::future<void>> Workers;
        Workers.reserve(Cores - 1);
        for (unsigned K = 1; K < Cores; ++K)
            Workers.push_back(std::async(std::launch::async, Band,
                                         int(std::int64_t(NewY) * K / Cores),
                                         int(std::int64_t(NewY) * (K + 1) / Cores), nullptr));
        Band(0, int(NewY / Cores), nullptr);
        for (std::future<void>& W : Workers)
            W.get();
    }
    if (&Dst == &Temp) FromBitmap(&Temp);
}

int TRasterBitmap::ColorCount(std::uint32_t Limit) const {
    if (Empty()) return 0;
    const int Over = int(std::min<std::uint64_t>(std::uint64_t(Limit) + 1, 0x7FFFFFFF));
    // Few colours: a small sorted list of whole pixel values.
    std::vector<std::uint32_t> Seen;
    bool Many = false;
    for (int Y = 0; Y < FHeight && !Many; ++Y) {
        const std::uint32_t* P = Row32(GetPixelAddr(0, Y));
        for (int X = 0; X < FWidth; ++X) {
            auto It = std::lower_bound(Seen.begin(), Seen.end(), P[X]);
            if (It != Seen.end() && *It == P[X]) continue;
            if (Seen.size() + 1 > Limit) return Over;
            if (Seen.size() == 1024) {
                Many = true;
                break;
            }
            Seen.insert(It, P[X]);
        }
    }
    if (!Many) return int(Seen.size());
    // Many colours: a direct table over the three colour bytes, from the start again.
    std::vector<std::uint64_t> Table((1u << 24) / 64, 0);
    std::uint64_t Found = 0;
    for (int Y = 0; Y < FHeight; ++Y) {
        const std::uint32_t* P = Row32(GetPixelAddr(0, Y));
        for (int X = 0; X < FWidth; ++X) {
            std::uint32_t V = P[X] & effects::ColourBytes;
            std::uint64_t& Word = Table[V >> 6];
            std::uint64_t Bit = std::uint64_t(1) << (V & 63);
            if (Word & Bit) continue;
            Word |= Bit;
            if (++Found > Limit) return Over;
        }
    }
    return int(Found);
}
