/*
 * Pins the colour arithmetic to worked numbers: resolving system colours, converting to and from
 * hue, lightness and saturation, shading, mixing, contrast, the spectrum and reduced bit depths.
 * The tests share no state, so they can run in any order. Expected values come mostly from a small
 * local helper that puts red in the low byte, so a swapped channel shows up as a mismatch.
 */
#include "graphics/uColor.h"

#include <gtest/gtest.h>

namespace {

// Arguments must lie in 0..255: nothing is masked, so a larger value would spill into the next
// channel. RGB(1, 2, 3) is 0x030201.
constexpr TColor RGB(int R, int G, int B) {
    return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16);
}

TEST(Color, SystemColoursResolveAndOthersPassThrough) {
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clBtnShadow), clGray);
    EXPECT_EQ(ColorToRGB(clBtnHighlight), clWhite);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(0xFF0000FF), clBlack) << "an unknown index";
}

TEST(Color, PixelRecordViews) {
    TRGBA P{1, 2, 3, 0};
    EXPECT_EQ(P.L(), 0x030201u);
    EXPECT_EQ(P.C(), RGB(1, 2, 3)) << "alpha 0 has the bits of the colour";
    EXPECT_EQ(TRGBA::FromL(0x04030201).A, 4);
    THLSColor Grey;
    EXPECT_EQ(Grey.A() & 0xFFFF, 0xFFFFu) << "undefined hue is $FFFF";
}

// Hue counts 255 steps per sixth of the wheel, with -1 for greys. For RGB(200, 100, 50) hue is 255
// * (100 - 50) / (200 - 50) = 85, lightness (200 + 50) / 2 = 125 and saturation 255 * 150 / 250 =
// 153.
TEST(Color, HLSExamples) {
    struct Case {
        TColor C;
        int H, L, S;
    } Cases[] = {
        {clRed, 0, 127, 255},      {0x808080, -1, 128, 0},
        {clBlack, -1, 0, 0},       {clWhite, -1, 255, 0},
        {clLime, 510, 127, 255},   {clBlue, 1020, 127, 255},
        {clYellow, 255, 127, 255}, {RGB(200, 100, 50), 85, 125, 153},
    };
    for (const Case& C : Cases) {
        THLSColor HLS = RGBToHLS(C.C);
        EXPECT_EQ(HLS.H, C.H) << std::hex << C.C;
        EXPECT_EQ(HLS.L, C.L) << std::hex << C.C;
        EXPECT_EQ(HLS.S, C.S) << std::hex << C.C;
    }
    EXPECT_EQ(HLSToRGB(RGBToHLS(clRed)), RGB(254, 0, 0)) << "a step lost at lightness 127";
    EXPECT_EQ(HLSToRGB({510, 128, 255}), RGB(1, 255, 1));
    // A hue of -1 gives grey whatever the saturation; on the next line a saturation of 0 gives
    // grey whatever the hue.
    EXPECT_EQ(HLSToRGB({-1, 77, 200}), RGB(77, 77, 77));
    EXPECT_EQ(HLSToRGB({300, 90, 0}), RGB(90, 90, 90));
}

TEST(Color, HLSRoundTripStaysWithinTwoSteps) {
    for (int R = 0; R < 256; R += 15)
        for (int G = 0; G < 256; G += 15)
            for (int B = 0; B < 256; B += 15) {
                TColor Back = HLSToRGB(RGBToHLS(RGB(R, G, B)));
                EXPECT_NEAR(int(Back & 0xFF), R, 2);
                EXPECT_NEAR(int((Back >> 8) & 0xFF), G, 2);
                EXPECT_NEAR(int((Back >> 16) & 0xFF), B, 2);
            }
}

TEST(Color, ShadesMixesAndContrast) {
    EXPECT_EQ(LighterColor(clBlack), RGB(64, 64, 64));
    EXPECT_EQ(DarkerColor(clWhite), RGB(191, 191, 191));
    EXPECT_EQ(LighterColor(clWhite), clWhite);
    EXPECT_EQ(DarkerColor(clBlack), clBlack);
    EXPECT_EQ(LighterColor(clBtnFace), LighterColor(ColorToRGB(clBtnFace)));

    // The factor is fixed point with 0x10000 as one. Halving 255 truncates to 127; doubling 200
    // saturates at 255 instead of overflowing into the next channel.
    EXPECT_EQ(ColorMul(RGB(100, 200, 255), 0x8000), RGB(50, 100, 127));
    EXPECT_EQ(ColorMul(RGB(100, 200, 255), 0x20000), RGB(200, 255, 255));

    EXPECT_EQ(MixColors(clBtnShadow, clBtnHighlight), cl3DLight);
    EXPECT_EQ(MixColors(clBtnHighlight, clBtnShadow), cl3DLight);
    EXPECT_EQ(MixColors(cl3DLight, cl3DDkShadow), clBtnShadow);
    EXPECT_EQ(MixColors(clWhite, clBlack), RGB(127, 127, 127));
    EXPECT_EQ(MixColors(clRed, clBtnFace), RGB((255 + 0xD4) / 2, 0xD0 / 2, 0xC8 / 2));
    // Weights are also parts of 0x10000: a quarter of 255 is 63.75, which rounds to 64, while the
    // unweighted mix above truncates 127.5 to 127.
    EXPECT_EQ(MixColors(clWhite, clBlack, 0x4000, 0xC000), RGB(64, 64, 64));
    EXPECT_EQ(MixColors(RGB(1, 0, 0), clBlack, 0x8000, 0x8000), RGB(1, 0, 0)) << "half rounds up";

    EXPECT_EQ(ContrastColor(clYellow), clBlack);
    EXPECT_EQ(ContrastColor(clBlue), clWhite);
    EXPECT_EQ(ContrastColor(RGB(0, 255, 0)), clWhite) << "4 * 255 = 1020 still dark";
    EXPECT_EQ(ContrastColor(RGB(1, 255, 0)), clBlack);
    EXPECT_EQ(SwapRBColor(0xFF123456), 0xFF563412u);
}

// The wheel has 6 * 255 = 1530 steps and wraps both ways, so -255 equals 1275. At 300, red has
// fallen by 300 - 255 = 45 to 210.
TEST(Color, Spectrum) {
    struct Case {
        int Hue;
        TColor C;
    } Cases[] = {
        {0, clRed},
        {255, clYellow},
        {510, clLime},
        {765, clAqua},
        {1020, clBlue},
        {1275, clFuchsia},
        {1529, RGB(255, 0, 1)},
        {1530, clRed},
        {-255, clFuchsia},
        {100, RGB(255, 100, 0)},
        {300, RGB(210, 255, 0)},
        {1300, RGB(255, 0, 230)},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(SpectrumColor(C.Hue), C.C) << C.Hue;
}

TEST(Color, ReducedDepthsAndSwatches) {
    const TColor C = RGB(100, 150, 200);
    // Five bits per channel: 100 >> 3 is 12, and 12 * 255 / 31 truncates to 98.
    EXPECT_EQ(ReduceColor(C, 15), RGB(98, 148, 205));
    EXPECT_EQ(ReduceColor(C, 4), 0x808080u);
    EXPECT_EQ(ReduceColor(RGB(200, 30, 30), 4), 0x0000FFu);
    EXPECT_EQ(ReduceColor(C, 18), RGB(101, 149, 202));
    EXPECT_EQ(ReduceColor(C, 1), clBlack) << "dark by the contrast rule";
    EXPECT_EQ(ReduceColor(RGB(200, 200, 200), 1), clWhite);
    EXPECT_EQ(ReduceColor(0x7F123456, 24), 0x123456u);
    EXPECT_EQ(ReduceColor(0x7F123456, 32), 0x7F123456u);

    EXPECT_EQ(BasicColor(0), clRed);
    EXPECT_EQ(BasicColor(1), SpectrumColor(127));
    EXPECT_EQ(BasicColor(12), RGB(128, 0, 0));
    EXPECT_EQ(BasicColor(24), clBlack);
    EXPECT_EQ(BasicColor(25), RGB(64, 64, 64));
    EXPECT_EQ(BasicColor(31), clWhite);
    EXPECT_EQ(BasicColor(35), 0xA4A0A0u);
}

} // namespace
