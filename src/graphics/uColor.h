#pragma once
// Colour values and the colour arithmetic shared by the drawing code and the controls:
// the 32-bit colour type with its system colours, the pixel record, conversion between RGB
// and hue-lightness-saturation, lighter and darker shades, mixing, a readable contrast
// colour and the hue spectrum.

#include <array>
#include <bit>
#include <cstdint>

// A colour $00BBGGRR (red in the lowest byte). $FF0000nn names system colour nn; clNone
// draws nothing.
using TColor = std::uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours, in the order of their indexes.
constexpr TColor clScrollBar = 0xFF000000;
constexpr TColor clBackground = 0xFF000001;
constexpr TColor clActiveCaption = 0xFF000002;
constexpr TColor clInactiveCaption = 0xFF000003;
constexpr TColor clMenu = 0xFF000004;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowFrame = 0xFF000006;
constexpr TColor clMenuText = 0xFF000007;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clCaptionText = 0xFF000009;
constexpr TColor clActiveBorder = 0xFF00000A;
constexpr TColor clInactiveBorder = 0xFF00000B;
constexpr TColor clAppWorkSpace = 0xFF00000C;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clGrayText = 0xFF000011;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clInactiveCaptionText = 0xFF000013;
constexpr TColor clBtnHighlight = 0xFF000014;
constexpr TColor cl3DDkShadow = 0xFF000015;
constexpr TColor cl3DLight = 0xFF000016;
constexpr TColor clInfoText = 0xFF000017;
constexpr TColor clInfoBk = 0xFF000018;
constexpr TColor clHotLight = 0xFF00001A;
constexpr TColor clGradientActiveCaption = 0xFF00001B;
constexpr TColor clGradientInactiveCaption = 0xFF00001C;
constexpr TColor clMenuHighlight = 0xFF00001D;
constexpr TColor clMenuBar = 0xFF00001E;

// Resolves a system colour through the program's own light theme; any other value is
// returned unchanged. Unknown system colour indexes give black.
TColor ColorToRGB(TColor C);

// One pixel or colour as four bytes. In a bitmap store of the normal order the byte called
// R holds blue and B holds red (the store is blue first); as a colour value R is red.
struct TRGBA {
    std::uint8_t R = 0, G = 0, B = 0, A = 0;

    // The four bytes as one number (R in the low byte): the same bits as the TColor of the
    // colour when A is 0.
    constexpr std::uint32_t L() const { return std::bit_cast<std::uint32_t>(*this); }
    constexpr TColor C() const { return L(); }
    static constexpr TRGBA FromL(std::uint32_t Value) { return std::bit_cast<TRGBA>(Value); }
};
static_assert(sizeof(TRGBA) == 4);

using PPixel = TRGBA*;

// Hue 0..1529 in 1530ths of a turn (0 red, 255 yellow, 510 green, 765 cyan, 1020 blue,
// 1275 magenta), or -1 when undefined (greys); lightness and saturation 0..255.
struct THLSColor {
    std::int16_t H = -1;
    std::uint8_t L = 0;
    std::uint8_t S = 0;

    constexpr std::uint32_t A() const { return std::bit_cast<std::uint32_t>(*this); }
};
static_assert(sizeof(THLSColor) == 4);

// The frame colours of bevels, from the darkest to the lightest.
constexpr std::array<TColor, 4> DepthColor = {cl3DDkShadow, clBtnShadow, cl3DLight, clBtnHighlight};

// The 16 colours of the 4-bit reduction.
constexpr std::array<TColor, 16> Palette16 = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

THLSColor RGBToHLS(TColor C);
TColor HLSToRGB(THLSColor HLS);
// The colour with its lightness raised (lowered) by 64, limited to 0..255.
TColor LighterColor(TColor C);
TColor DarkerColor(TColor C);
// Each of red, green and blue times Factor (16 fraction bits), at most 255.
TColor ColorMul(TColor C, std::uint32_t Factor);
// The average of two colours; the two classic bevel pairs give their middle system colour.
TColor MixColors(TColor C1, TColor C2);
// Weighted mix, the weights in 1/65536.
TColor MixColors(TColor C1, TColor C2, std::uint32_t W1, std::uint32_t W2);
// White or black, whichever reads better on C.
TColor ContrastColor(TColor C);
// The fully saturated colour of a hue in 1530ths; other hues are reduced modulo 1530.
TColor SpectrumColor(int Hue);
// Exchanges the red and blue bytes, keeping green and the top byte.
TColor SwapRBColor(TColor C);
// C (an RGB colour) as a display of the given bit depth (1, 4, 15, 18, 24 or 32) shows it.
TColor ReduceColor(TColor C, int Bits);
// The 36 basic swatches of colour choice: twelve hues, their darker halves, greys and four
// classic extras.
TColor BasicColor(int Index);
