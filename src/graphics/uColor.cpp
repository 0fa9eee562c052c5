#include "graphics/uColor.h"

#include "graphics/GraphArith.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The program's own light theme, close to the classic grey desktop: grey faces, white
// windows, a dark blue selection. Indexed by the low byte of a system colour.
constexpr std::array<TColor, 31> SystemColors = {
    0xC8D0D4, // scroll bar
    0xA56E3A, // desktop background
    0x6A240A, // active caption
    0x808080, // inactive caption
    0xC8D0D4, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xC8D0D4, // active border
    0xC8D0D4, // inactive border
    0x808080, // application work space
    0x6A240A, // highlight
    0xFFFFFF, // highlight text
    0xC8D0D4, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xC8D0D4, // inactive caption text
    0xFFFFFF, // button highlight
    0x404040, // 3D dark shadow
    0xC8D0D4, // 3D light
    0x000000, // info text
    0xE1FFFF, // info background
    0x000000, // unused index
    0x800000, // hot-tracked item
    0xF0CAA6, // gradient of the active caption
    0xC0C0C0, // gradient of the inactive caption
    0xC56A31, // menu highlight
    0xC8D0D4, // menu bar
};

constexpr int Red(TColor C) {
    return int(C & 0xFF);
}
constexpr int Green(TColor C) {
    return int((C >> 8) & 0xFF);
}
constexpr int Blue(TColor C) {
    return int((C >> 16) & 0xFF);
}
constexpr TColor RGB(int R, int G, int B) {
    return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16);
}

// The RGB form with the top byte cleared.
TColor Rgb(TColor C) {
    return ColorToRGB(C) & 0xFFFFFF;
}

} // namespace

TColor ColorToRGB(TColor C) {
    if ((C & 0xFF000000) != 0xFF000000) return C;
    std::uint32_t Index = C & 0xFFFFFF;
    return Index < SystemColors.size() ? SystemColors[Index] : clBlack;
}

THLSColor RGBToHLS(TColor C) {
    C = Rgb(C);
    int R = Red(C), G = Green(C), B = Blue(C);
    int Max = std::max({R, G, B}), Min = std::min({R, G, B});
    THLSColor HLS;
    HLS.L = std::uint8_t((Max + Min) / 2);
    if (Max == Min) {
        HLS.H = -1;
        HLS.S = 0;
        return HLS;
    }
    int D = Max - Min;
    HLS.S = std::uint8_t(RoundDiv(D * 255, Max + Min < 256 ? Max + Min : 510 - Max - Min));
    int H;
    if (R == Max)
        H = (G - B) * 255 / D;
    else if (G == Max)
        H = int(RoundDiv((B - R) * 255, D)) + 510;
    else
        H = int(RoundDiv((R - G) * 255, D)) + 1020;
    if (H < 0) H += 1530;
    HLS.H = std::int16_t(H);
    return HLS;
}

TColor HLSToRGB(THLSColor HLS) {
    int L = HLS.L, S = HLS.S;
    if (S == 0 || HLS.H == -1) return RGB(L, L, L);
    // Everything is scaled by 255 so that the arithmetic stays in integers.
    int M2 = L >= 128 ? (L + S) * 255 - L * S : L * (S + 255);
    int M1 = 510 * L - M2;
    auto V = [M1, M2](int H) {
        if (H < 0) H += 1530;
        if (H >= 1530) H -= 1530;
        int X;
        if (H < 255)
            X = M1 + H * (M2 - M1) / 255;
        else if (H < 765)
            X = M2;
        else if (H < 1020)
            X = M1 + (1020 - H) * (M2 - M1) / 255;
        else
            X = M1;
        return int(RoundDiv(X, 255));
    };
    return RGB(V(HLS.H + 510), V(HLS.H), V(HLS.H - 510));
}

TColor LighterColor(TColor C) {
    THLSColor HLS = RGBToHLS(C);
    HLS.L = std::uint8_t(std::min(HLS.L + 64, 255));
    return HLSToRGB(HLS);
}

TColor DarkerColor(TColor C) {
    THLSColor HLS = RGBToHLS(C);
    HLS.L = std::uint8_t(std::max(HLS.L - 64, 0));
    return HLSToRGB(HLS);
}

TColor ColorMul(TColor C, std::uint32_t Factor) {
    C = Rgb(C);
    auto Mul = [Factor](int V) {
        return int(std::min<std::uint64_t>((std::uint64_t(V) * Factor) >> 16, 255));
    };
    return RGB(Mul(Red(C)), Mul(Green(C)), Mul(Blue(C)));
}

TColor MixColors(TColor C1, TColor C2) {
    auto IsPair = [C1, C2](TColor A, TColor B) {
        return (C1 == A && C2 == B) || (C1 == B && C2 == A);
    };
    if (IsPair(clBtnShadow, clBtnHighlight)) return cl3DLight;
    if (IsPair(cl3DDkShadow, cl3DLight)) return clBtnShadow;
    C1 = Rgb(C1);
    C2 = Rgb(C2);
    return RGB((Red(C1) + Red(C2)) / 2, (Green(C1) + Green(C2)) / 2, (Blue(C1) + Blue(C2)) / 2);
}

TColor MixColors(TColor C1, TColor C2, std::uint32_t W1, std::uint32_t W2) {
    C1 = Rgb(C1);
    C2 = Rgb(C2);
    auto Mix = [W1, W2](int V1, int V2) {
        return int(std::min<std::uint64_t>(
            (std::uint64_t(W1) * V1 + std::uint64_t(W2) * V2 + 32768) >> 16, 255));
    };
    return RGB(Mix(Red(C1), Red(C2)), Mix(Green(C1), Green(C2)), Mix(Blue(C1), Blue(C2)));
}

TColor ContrastColor(TColor C) {
    C = Rgb(C);
    return 2 * Red(C) + 4 * Green(C) + Blue(C) <= 1020 ? clWhite : clBlack;
}

TColor SpectrumColor(int Hue) {
    Hue %= 1530;
    if (Hue < 0) Hue += 1530;
    if (Hue <= 255) return RGB(255, Hue, 0);
    if (Hue <= 510) return RGB(510 - Hue, 255, 0);
    if (Hue <= 765) return RGB(0, 255, Hue - 510);
    if (Hue <= 1020) return RGB(0, 1020 - Hue, 255);
    if (Hue <= 1275) return RGB(Hue - 1020, 0, 255);
    return RGB(255, 0, 1530 - Hue);
}

TColor SwapRBColor(TColor C) {
    return (C & 0xFF00FF00) | ((C & 0xFF) << 16) | ((C >> 16) & 0xFF);
}

TColor ReduceColor(TColor C, int Bits) {
    auto PerChannel = [C](auto F) { return RGB(F(Red(C)), F(Green(C)), F(Blue(C))); };
    switch (Bits) {
    case 1:
        return ContrastColor(ContrastColor(C));
    case 4: {
        TColor Best = Palette16[0];
        int BestDistance = 1 << 30;
        for (TColor P : Palette16) {
            int Distance = std::abs(Red(C) - Red(P)) + std::abs(Green(C) - Green(P)) +
                           std::abs(Blue(C) - Blue(P));
            // On a tie the later entry wins.
            if (Distance <= BestDistance) {
                BestDistance = Distance;
                Best = P;
            }
        }
        return Best;
    }
    case 15:
        return PerChannel([](int V) { return (V >> 3) * 255 / 31; });
    case 18:
        return PerChannel([](int V) { return (V >> 2) * 255 / 63; });
    case 24:
        return C & 0xFFFFFF;
    default:
        return C;
    }
}

TColor BasicColor(int Index) {
    if (Index < 12) return SpectrumColor(Index * 255 / 2);
    if (Index < 24) {
        TColor C = SpectrumColor((Index - 12) * 255 / 2);
        return RGB((Red(C) + 1) / 2, (Green(C) + 1) / 2, (Blue(C) + 1) / 2);
    }
    if (Index == 24) return clBlack;
    if (Index < 32) {
        int Grey = std::min((Index - 23) * 32, 255);
        return RGB(Grey, Grey, Grey);
    }
    constexpr std::array<TColor, 4> Extras = {0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
    return Extras[std::size_t(Index - 32) & 3];
}
