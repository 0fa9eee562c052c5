#include "windows/uDrawings.h"

#include "astro/uSunInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// The pixel as a TColor (red in the low byte).
TColor Px(const TRasterBitmap& B, int X, int Y) {
    std::uint32_t V = *reinterpret_cast<const std::uint32_t*>(B.GetPixelAddr(X, Y)) & 0xFFFFFF;
    return ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
}

constexpr TColor Yellow = 0x00FFFF, Black = 0;
// Silver half-blended (truncating) over black and over yellow.
constexpr TColor LineOnBlack = 0x606060, LineOnYellow = 0x60DFDF;

TEST(DayBar, SpansOfEachDayKind) {
    struct Case {
        const char* What;
        std::uint8_t Kind;
        long double Rise, Set;
        // Column ranges (inclusive) and their colour in row 0, hour lines excluded.
        std::vector<std::tuple<int, int, TColor>> Spans;
    } Cases[] = {
        {"6 to 18", dkRiseAndSet, 6, 18, {{0, 60, Black}, {61, 179, Yellow}, {180, 239, Black}}},
        {"set before rise",
         dkRiseAndSet,
         20.5,
         3.26,
         {{0, 32, Yellow}, {33, 204, Black}, {205, 239, Yellow}}},
        {"no sunrise", dkNoSunrise, 0, 1.05, {{0, 10, Yellow}, {11, 239, Black}}},
        {"no sunset", dkNoSunset, 22, 0, {{0, 220, Black}, {221, 239, Yellow}}},
        {"polar night", dkSunDownAllDay, 0, 0, {{0, 239, Black}}},
        {"midnight sun", dkSunUpAllDay, 0, 0, {{0, 239, Yellow}}},
    };
    for (const Case& C : Cases) {
        TRasterBitmap B;
        B.SetSize(240, 32, clFuchsia);
        DrawDayBar(B, C.Kind, C.Rise, C.Set);
        for (auto [X1, X2, Colour] : C.Spans)
            for (int X = X1; X <= X2; ++X) {
                bool HourLine = X % 10 == 0 && X > 0;
                TColor Want = HourLine ? (Colour == Black ? LineOnBlack : LineOnYellow) : Colour;
                ASSERT_EQ(Px(B, X, 0), Want) << C.What << " x " << X;
                ASSERT_EQ(Px(B, X, 31), Want) << C.What << " x " << X;
            }
    }
}

TEST(DayBar, HourNumbersInRedOnEvenLines) {
    TRasterBitmap B;
    B.SetSize(240, 32, clBlack);
    DrawDayBar(B, dkSunDownAllDay, 0, 0);
    auto RedNear = [&](int X0, int X1) {
        for (int Y = 8; Y < 24; ++Y)
            for (int X = X0; X <= X1; ++X)
                if (TColor C = Px(B, X, Y); (C & 0xFF) > 0xA0 && ((C >> 8) & 0xFF) < 0x60)
                    return true;
        return false;
    };
    for (int Hour = 2; Hour <= 22; Hour += 2)
        EXPECT_TRUE(RedNear(Hour * 10 - 8, Hour * 10 + 8)) << Hour;
}

int CountColour(const TRasterBitmap& B, int X0, int Y0, int X1, int Y1, TColor C) {
    int N = 0;
    for (int Y = Y0; Y <= Y1; ++Y)
        for (int X = X0; X <= X1; ++X)
            N += Px(B, X, Y) == C;
    return N;
}

// Pixels where the byte at Shift (0 red, 16 blue) stands out of the other two: the
// antialiased arrows blend their colour into the background.
int CountTinted(const TRasterBitmap& B, int X0, int Y0, int X1, int Y1, int Shift) {
    int N = 0;
    for (int Y = Y0; Y <= Y1; ++Y)
        for (int X = X0; X <= X1; ++X) {
            TColor C = Px(B, X, Y);
            int V = (C >> Shift) & 0xFF, G = (C >> 8) & 0xFF, O = (C >> (16 - Shift)) & 0xFF;
            N += V - std::max(G, O) > 60;
        }
    return N;
}
constexpr int Red = 0, Blue = 16;

TEST(AzimuthDiagram, ArrowsFollowTheDayKind) {
    struct Case {
        std::uint8_t Kind;
        bool East, West; // red arrow to the east (90), blue to the west (270)
    } Cases[] = {{dkRiseAndSet, true, true},
                 {dkNoSunrise, false, true},
                 {dkNoSunset, true, false},
                 {dkSunDownAllDay, false, false},
                 {dkSunUpAllDay, false, false}};
    TRasterBitmap Background;
    Background.SetSize(127, 127, clWhite);
    for (const Case& C : Cases) {
        TRasterBitmap B;
        B.SetSize(127, 127, clBlack);
        DrawAzimuthDiagram(B, &Background, C.Kind, 90, 270);
        EXPECT_EQ(Px(B, 5, 120), clWhite); // the background is copied first
        EXPECT_EQ(CountTinted(B, 70, 60, 110, 67, Red) > 20, C.East) << int(C.Kind);
        EXPECT_EQ(CountTinted(B, 17, 60, 57, 67, Blue) > 20, C.West) << int(C.Kind);
        EXPECT_EQ(CountTinted(B, 0, 0, 126, 126, Red) > 0, C.East) << int(C.Kind);
        EXPECT_EQ(CountTinted(B, 0, 0, 126, 126, Blue) > 0, C.West) << int(C.Kind);
    }
}

TEST(AzimuthDiagram, NorthIsUp) {
    TRasterBitmap Background;
    Background.SetSize(127, 127, clWhite);
    TRasterBitmap B;
    B.SetSize(127, 127, clWhite);
    DrawAzimuthDiagram(B, &Background, dkNoSunrise, 0, 0);
    EXPECT_GT(CountTinted(B, 60, 17, 67, 57, Blue), 20);
    EXPECT_EQ(CountTinted(B, 60, 70, 67, 110, Blue), 0);
}

TEST(MapOverlay, CrossLinesEndAtTheUserArea) {
    // The floating lines draw with an opaque pen: white whatever lies below.
    TRasterBitmap B;
    B.SetSize(400, 200, clBlack);
    DrawMapCross(B, 100.0, 50.0, 359, 179);
    EXPECT_EQ(Px(B, 300, 50), clWhite);
    EXPECT_EQ(Px(B, 100, 150), clWhite);
    EXPECT_EQ(Px(B, 300, 51), clBlack);
    EXPECT_EQ(Px(B, 101, 150), clBlack);
    EXPECT_EQ(Px(B, 380, 50), clBlack); // beyond the user area's right coordinate
    EXPECT_EQ(Px(B, 100, 190), clBlack);
    TRasterBitmap Off;
    Off.SetSize(360, 180, clBlack);
    DrawMapCross(Off, 400.0, -1.0, 359, 179); // outside on both axes: nothing
    EXPECT_EQ(CountColour(Off, 0, 0, 359, 179, clBlack), 360 * 180);
}

TEST(MapOverlay, ZoneBandFrame) {
    EXPECT_EQ(ZoneBandLines(0.1), 1);
    EXPECT_EQ(ZoneBandLines(1), 2);
    EXPECT_EQ(ZoneBandLines(1.25), 2); // 2.5 rounds to even
    EXPECT_EQ(ZoneBandLines(1.75), 4); // 3.5 rounds to even
    // Columns of row 90 that the frame changes, in order and reversed as a wrapped zone
    // gives them: the frame grows inward from the first edge and from the second.
    struct Case {
        double West, East;
        std::vector<int> Changed, Kept;
    } Cases[] = {{99.6, 120.4, {100, 101, 119, 120}, {99, 102, 110, 118, 121}},
                 {120.4, 99.6, {99, 100, 120, 121}, {98, 101, 110, 119, 122}}};
    for (const Case& C : Cases) {
        TRasterBitmap B;
        B.SetSize(360, 180, clWhite);
        DrawZoneBand(B, C.West, C.East, 179, 2);
        for (int X : C.Changed)
            EXPECT_NE(Px(B, X, 90), clWhite) << C.West << " x " << X;
        for (int X : C.Kept)
            EXPECT_EQ(Px(B, X, 90), clWhite) << C.West << " x " << X;
    }
}

} // namespace
