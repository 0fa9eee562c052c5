/*
 * Checks the drawing operations of the raster bitmap by painting on tiny bitmaps and reading
 * pixels back, either as exact values, as a character mask or as a count of changed pixels. The
 * same effect can run through three paths (single pixels, filled bars, bitmap copies) whose
 * rounding and alpha handling differ, so the tests state the result for each path. Later tests
 * compare the block-wise row loops with the one-pixel blend and check the processor state those
 * loops start from. Bitmaps are refilled between steps because blends read what is already there.
 */
#include "graphics/Effects.h"
#include "TestBitmaps.h"
#include "graphics/uRasterBitmap.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// V must be 0..255. With equal channels the value reads the same in TColor order and in the
// store's order, so these tests don't depend on the red and blue swap. The top byte stays 0.
constexpr std::uint32_t Grey(int V) {
    return std::uint32_t(V) * 0x010101u;
}

// How each effect combines S into D: through the per-pixel writer (a one-pixel horizontal
// line), the filled bar and the bitmap copy.
TEST(Draw, EffectsByOperation) {
    // S is the drawn value and D the one already there; the last three fields are the results by
    // path. ef01 to ef15 weigh S in sixteenths, and the paths may round differently: ef04 with 255
    // over 0 is 63.75, giving 64 by pixel but 63 by bar and copy. efAdd127 is S + D - 127 and
    // efSub127 is D - S + 127, both clamped to 0..255. efNeg looks at D when drawing a pixel or
    // bar, but at S when copying.
    struct Case {
        TEffect Effect;
        int S, D;
        int Pixel, Bar, Copy;
    } Cases[] = {
        {ef00, 100, 200, 200, 200, 200},    {ef01, 255, 0, 16, 15, 15},
        {ef04, 255, 0, 64, 63, 63},         {ef08, 255, 0, 127, 127, 127},
        {ef08, 0, 255, 127, 127, 127},      {ef12, 255, 0, 191, 191, 191},
        {ef12, 0, 255, 64, 63, 63},         {ef15, 255, 0, 239, 239, 239},
        {ef16, 100, 200, 100, 100, 100},    {efAdd, 100, 200, 255, 255, 255},
        {efAdd, 10, 20, 30, 30, 30},        {efSub, 100, 200, 100, 100, 100},
        {efSub, 200, 100, 0, 0, 0},         {efAdd127, 100, 200, 173, 173, 173},
        {efAdd127, 10, 20, 0, 0, 0},        {efSub127, 100, 200, 227, 227, 227},
        {efSub127, 10, 200, 255, 255, 255}, {efXor, 100, 200, 172, 172, 172},
        {efNeg, 100, 200, 0, 0, 255},       {efNeg, 200, 100, 255, 255, 0},
        {efNeg, 127, 126, 255, 255, 0},     {efDif, 100, 200, 200, 200, 200},
    };
    for (const Case& C : Cases) {
        // The alpha of 0x5A makes the untouched neighbour checked below distinctive. The blended
        // results are masked to the colour bytes, since alpha has its own test.
        const std::uint32_t D = Grey(C.D) | 0x5A000000;
        TRasterBitmap B;
        Fill(B, 3, 1, D);
        B.Line(0, 0, 1, 0, TColor(Grey(C.S)), C.Effect);
        EXPECT_EQ(Px(B, 0, 0) & 0xFFFFFF, Grey(C.Pixel)) << "pixel, effect " << int(C.Effect);
        Fill(B, 3, 1, D);
        B.Bar(0, 0, 0, 0, TColor(Grey(C.S)), C.Effect);
        EXPECT_EQ(Px(B, 0, 0) & 0xFFFFFF, Grey(C.Bar)) << "bar, effect " << int(C.Effect);
        EXPECT_EQ(Px(B, 1, 0), D) << "bar, effect " << int(C.Effect);
        TRasterBitmap Source;
        Fill(Source, 1, 1, Grey(C.S) | 0xA5000000);
        Fill(B, 3, 1, D);
        B.Bmp(0, 0, &Source, C.Effect);
        EXPECT_EQ(Px(B, 0, 0) & 0xFFFFFF, Grey(C.Copy)) << "copy, effect " << int(C.Effect);
    }
}

// Partial blends, efAdd and efXor keep the destination's alpha. Had alpha taken part, 0x5A and
// 0xA5 would have become 0xFF by either adding or xor. ef16 replaces it: with the 0 of the colour
// for lines and bars, with the source's 0xA5 for copies.
TEST(Draw, AlphaByEffect) {
    TRasterBitmap B, Source;
    Fill(Source, 1, 1, 0xA5000000);
    struct Case {
        TEffect Effect;
        std::uint32_t Pixel, Bar, Copy;
    } Cases[] = {
        {ef16, 0x00000000, 0x00000000, 0xA5000000},
        {efXor, 0x5A000000, 0x5A000000, 0x5A000000},
        {ef08, 0x5A000000, 0x5A000000, 0x5A000000},
        {efAdd, 0x5A000000, 0x5A000000, 0x5A000000},
    };
    for (const Case& C : Cases) {
        Fill(B, 2, 1, 0x5A000000);
        B.Line(0, 0, 1, 0, clBlack, C.Effect);
        EXPECT_EQ(Px(B, 0, 0) & 0xFF000000, C.Pixel) << int(C.Effect);
        Fill(B, 2, 1, 0x5A000000);
        B.Bar(0, 0, 0, 0, clBlack, C.Effect);
        EXPECT_EQ(Px(B, 0, 0) & 0xFF000000, C.Bar) << int(C.Effect);
        Fill(B, 2, 1, 0x5A000000);
        B.Bmp(0, 0, &Source, C.Effect);
        EXPECT_EQ(Px(B, 0, 0) & 0xFF000000, C.Copy) << int(C.Effect);
    }
}

TEST(Draw, ChannelsBlendSeparately) {
    TRasterBitmap B;
    Fill(B, 1, 1, 0x00FF8000);
    // The colour has red in its low byte but the stored pixel has blue there. So red is (0xFF +
    // 0x60) / 2 = 0xAF, green (0x80 + 0x40) / 2 = 0x60 and blue (0 + 0x20) / 2 = 0x10.
    B.Bar(0, 0, 0, 0, 0x204060, ef08);
    EXPECT_EQ(Px(B, 0, 0), 0x00AF6010u);
}

TEST(Draw, LinesWriteTheirPixels) {
    TRasterBitmap B;
    Fill(B, 6, 4, 0);
    B.LineFast(0, 0, 3, 1, clWhite, ef16);
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{"##....", "..##..", "......", "......"}));
    Fill(B, 6, 4, 0);
    // Steep and drawn upwards: the line steps by rows, and its four rows split evenly between
    // columns 3 and 2.
    B.LineFast(3, 3, 2, 0, clWhite, ef16);
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{"..#...", "..#...", "...#..", "...#.."}));
    Fill(B, 8, 8, 0);
    B.Line(5, 5, 5, 5, clWhite, ef16);
    EXPECT_EQ(CountDifferent(B, 0), 1);
    EXPECT_EQ(Px(B, 5, 5), 0xFFFFFFu);
    Fill(B, 6, 4, 0);
    B.Line(-3, 1, 99, 1, clWhite, ef16);
    B.Line(4, -5, 4, 99, clWhite, ef16);
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{"....#.", "######", "....#.", "....#."}));
    Fill(B, 6, 4, 0);
    B.SetRect(1, 1, 4, 2);
    // Clipping must not shift the slope. The line falls 4 rows over 7 columns, so at column 1 it
    // is at -1 + 3 * 4 / 7 = 0.71, which is row 1, just as if it had been drawn in full and then
    // cut.
    B.LineFast(-2, -1, 5, 3, clWhite, ef16);
    B.Line(0, 2, 5, 2, clWhite, ef16);
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{"......", ".##...", ".####.", "......"}));
}

TEST(Draw, ThickLines) {
    TRasterBitmap B;
    Fill(B, 7, 7, 0);
    // At width 3 the two side columns run one pixel further at both ends than the middle one. At
    // width 2, tested below, the extra row lies under the line and is likewise longer by one at
    // each end.
    B.LineFast(3, 2, 3, 4, clWhite, ef16, 3);
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{".......", "..#.#..", "..###..", "..###..",
                                                    "..###..", "..#.#..", "......."}));
    Fill(B, 7, 7, 0);
    B.LineFast(4, 3, 2, 3, clWhite, ef16, 2);
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{".......", ".......", ".......", "..###..",
                                                    ".#####.", ".......", "......."}));
    Fill(B, 7, 7, 0);
    B.LineFast(0, 0, 3, 3, clWhite, ef16, 2);
    EXPECT_EQ(CountDifferent(B, 0), 0) << "slanted thick lines draw nothing";
}

// Xor shows double painting: a corner touched twice would return to the background. A 4 by 3
// outline has 2 * 4 + 2 * 1 = 10 pixels, and drawing it again from the opposite corners restores
// the picture.
TEST(Draw, RectangleOutlineTouchesEachPixelOnce) {
    TRasterBitmap B;
    Fill(B, 5, 4, Grey(0x33));
    B.Rec(3, 2, 0, 0, 0xFFFFFF, efXor);
    EXPECT_EQ(CountDifferent(B, Grey(0x33)), 10);
    EXPECT_EQ(Mask(B, Grey(0x33)), (std::vector<std::string>{"####.", "#..#.", "####.", "....."}));
    B.Rec(0, 0, 3, 2, 0xFFFFFF, efXor);
    EXPECT_EQ(CountDifferent(B, Grey(0x33)), 0);
    B.Rec(1, 1, 1, 3, clWhite, ef16);
    EXPECT_EQ(CountDifferent(B, Grey(0x33)), 0) << "degenerate rectangles draw nothing";
}

TEST(Draw, BarsClipToTheCutWindow) {
    TRasterBitmap B;
    Fill(B, 30, 30, 0);
    // The cut window includes both corners, so 10..19 is 10 pixels each way and 100 in all.
    B.SetRect(10, 10, 19, 19);
    B.Bar(0, 0, 100, 100, clWhite, ef16);
    EXPECT_EQ(CountDifferent(B, 0), 100);
    EXPECT_EQ(Px(B, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(Px(B, 19, 19), 0xFFFFFFu);
    // These four bars must change nothing: two miss the window, one has no colour and one has the
    // effect that keeps the destination. The count alone would not notice red over white at (12,
    // 12), so that pixel is read as well.
    B.Bar(25, 25, 20, 20, clRed, ef16);
    B.Bar(5, 5, 2, 2, clRed, ef16);
    B.Bar(12, 12, 12, 12, clNone, ef16);
    B.Bar(12, 12, 12, 12, clRed, ef00);
    EXPECT_EQ(CountDifferent(B, 0), 100);
    EXPECT_EQ(Px(B, 12, 12), 0xFFFFFFu);
    B.SetFullRect();
    B.Bar(2, 1, 0, 0, clWhite, ef16);
    EXPECT_EQ(CountDifferent(B, 0), 106) << "corners in any order";
}

TEST(Draw, BarsLeaveTransparentPixels) {
    TRasterBitmap B;
    Fill(B, 3, 1, 0x00FFFFFF);
    *B.GetPixelAddr(1, 0) = TRGBA::FromL(0x77FFFFFF);
    *B.GetPixelAddr(2, 0) = TRGBA::FromL(0x00000000);
    B.Transparent = true;
    // Holes belong to the bitmap being drawn on: pixels already holding this colour are left as
    // they are. The ef16 bar turns pixel 1 into 0, so the half blend that follows gives it 0x80 /
    // 2 = 0x40.
    B.TransparentColor = clWhite;
    B.Bar(clBlack, ef16);
    EXPECT_EQ(Px(B, 0, 0), 0x00FFFFFFu) << "copy: the whole value matches";
    EXPECT_EQ(Px(B, 1, 0), 0x00000000u) << "copy: alpha differs, not a hole";
    B.Bar(0x808080, ef08);
    EXPECT_EQ(Px(B, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(Px(B, 1, 0), 0x00404040u);
}

TEST(Draw, BordersAndBevels) {
    TRasterBitmap B;
    Fill(B, 10, 10, Grey(0x55));
    // The first colour takes the top and left, the second the bottom and right. The bottom-left
    // and top-right corners, where the two meet, get their mean, 127.
    B.Border(0, 0, 9, 9, clWhite, clBlack, 2, ef16);
    for (int I = 0; I < 2; ++I) {
        EXPECT_EQ(Px(B, I, 9 - I), Grey(127)) << I;
        EXPECT_EQ(Px(B, 9 - I, I), Grey(127)) << I;
        EXPECT_EQ(Px(B, I, I), Grey(255)) << I;
        EXPECT_EQ(Px(B, 9 - I, 9 - I), Grey(0)) << I;
        EXPECT_EQ(Px(B, 5, I), Grey(255));
        EXPECT_EQ(Px(B, I, 5), Grey(255));
        EXPECT_EQ(Px(B, 5, 9 - I), Grey(0));
        EXPECT_EQ(Px(B, 9 - I, 5), Grey(0));
    }
    // The outer ring of a 10 by 10 square has 36 pixels and the ring inside it 28.
    EXPECT_EQ(CountDifferent(B, Grey(0x55)), 36 + 28);

    Fill(B, 5, 20, Grey(0x55));
    B.Border(clWhite, clBlack, 5, ef16);
    EXPECT_EQ(CountDifferent(B, Grey(0x55)), 0);
    B.Border(clWhite, clBlack, 4, ef16);
    EXPECT_GT(CountDifferent(B, Grey(0x55)), 0);

    // The real-coordinate frame puts its corner pixels exactly at whole coordinates.
    Fill(B, 10, 10, Grey(0x55));
    B.Border(0.0, 0.0, 9.0, 9.0, clWhite, clBlack, 1, ef16);
    EXPECT_EQ(Px(B, 0, 9) & 0xFFFFFF, Grey(127));
    EXPECT_EQ(Px(B, 9, 0) & 0xFFFFFF, Grey(127));

    Fill(B, 6, 5, Grey(0x40));
    // The frame blends white and black with the old 0x40 rather than with the new face: (255 + 64)
    // / 2 = 159 at the top and 64 / 2 = 32 at the bottom.
    B.BarBorder(0, 0, 5, 4, Grey(200), ef16);
    EXPECT_EQ(Px(B, 2, 2), Grey(200));
    EXPECT_EQ(Px(B, 2, 0), Grey((255 + 0x40) / 2)) << "the frame blends by half";
    EXPECT_EQ(Px(B, 2, 4), Grey(0x40 / 2));
}

TEST(Draw, AntiBarFillsEverythingOutside) {
    TRasterBitmap B;
    Fill(B, 6, 5, 0);
    B.AntiBar(2, 1, 3, 2, clWhite, ef16);
    EXPECT_EQ(Mask(B, 0),
              (std::vector<std::string>{"######", "##..##", "##..##", "######", "######"}));
    Fill(B, 6, 5, 0);
    B.AntiBar(0, 0, 5, 3, clWhite, ef16);
    EXPECT_EQ(Mask(B, 0),
              (std::vector<std::string>{"......", "......", "......", "......", "######"}))
        << "empty strips draw nothing";
}

TEST(Draw, DarkenedRectangle) {
    TRasterBitmap B;
    Fill(B, 3, 3, 0x12FF8001);
    // Each colour byte is halved and truncated, so 0x01 becomes 0, while the alpha of 0x12 stays.
    // The far corner lies outside the bitmap and is clipped.
    B.BarBrg(1, 1, 5, 5);
    EXPECT_EQ(Px(B, 1, 1), 0x127F4000u);
    EXPECT_EQ(Px(B, 2, 2), 0x127F4000u);
    EXPECT_EQ(Px(B, 0, 0), 0x12FF8001u);
}

TEST(Draw, BitmapCopyClipsAndSkipsHoles) {
    TRasterBitmap S, B;
    S.SetSize(4, 4, clNone);
    // Each pixel's value, 1 + X + 4 * Y, tells which source pixel was copied.
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X)
            *S.GetPixelAddr(X, Y) = TRGBA::FromL(std::uint32_t(1 + X + 4 * Y));

    Fill(B, 5, 5, 0);
    // Column -1 is cut, so destination (0, 2) shows source (1, 0) = 2 and destination (2, 4) shows
    // source (3, 2) = 12.
    B.Bmp(-1, 2, &S, ef16);
    EXPECT_EQ(Px(B, 0, 2), 2u) << "the source moves with the clipped destination";
    EXPECT_EQ(Px(B, 2, 4), 12u);
    EXPECT_EQ(CountDifferent(B, 0), 9);

    Fill(B, 5, 5, 0);
    S.SetRect(1, 1, 2, 2);
    // The source's cut window limits what is read without moving it: source (1, 1) = 6 still lands
    // at (1, 1), not at the origin.
    B.Bmp(0, 0, &S, 0, 0, 3, 3, ef16);
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{".....", ".##..", ".##..", ".....", "....."}));
    EXPECT_EQ(Px(B, 1, 1), 6u);
    S.SetFullRect();

    Fill(B, 5, 5, 0);
    B.SetRect(1, 1, 3, 3);
    B.Bmp(2, 2, &S, ef16);
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{".....", ".....", "..##.", "..##.", "....."}));
    B.SetFullRect();

    // Corner pixels of the transparent colour leave the destination alone.
    for (TPoint P : {TPoint{0, 0}, TPoint{3, 0}, TPoint{0, 3}, TPoint{3, 3}})
        *S.GetPixelAddr(P.X, P.Y) = TRGBA::FromL(0x77FFFFFF);
    S.Transparent = true;
    // For copies the holes are taken from the source. Its corners carry alpha 0x77 yet are skipped
    // even with ef16, unlike the whole-value match of a bar.
    S.TransparentColor = clWhite;
    Fill(B, 4, 4, 0x00ABCDEF);
    B.Bmp(0, 0, &S, ef16);
    EXPECT_EQ(Px(B, 0, 0), 0x00ABCDEFu);
    EXPECT_EQ(Px(B, 3, 3), 0x00ABCDEFu);
    EXPECT_EQ(Px(B, 1, 0), 2u);
    Fill(B, 4, 4, 0x00ABCDEF);
    B.Bmp(0, 0, &S, efNeg);
    EXPECT_EQ(Px(B, 0, 0), 0x00ABCDEFu);
    EXPECT_EQ(Px(B, 1, 0), 0x00FFFFFFu) << "dark source bytes turn to 255";

    // Onto itself, overlapping.
    Fill(B, 4, 1, 0);
    for (int X = 0; X < 4; ++X)
        *B.GetPixelAddr(X, 0) = TRGBA::FromL(std::uint32_t(X + 1));
    // Moves pixels 0..2 one place right within the same row. A plain left-to-right copy would read
    // pixels it had just overwritten and smear the 1 over the whole row.
    B.Bmp(1, 0, &B, 0, 0, 2, 0, ef16);
    EXPECT_EQ(Px(B, 1, 0), 1u);
    EXPECT_EQ(Px(B, 2, 0), 2u);
    EXPECT_EQ(Px(B, 3, 0), 3u);
}

// Horizontal and vertical real-coordinate lines cover each pixel by the share of its area
// under the pen, with flat ends at the end points.
TEST(Draw, AxisLinesCoverPixelsByArea) {
    // Whole coordinates are pixel centres, so row 4 spans 3.5 to 4.5. A pen of width 1 at 4.25
    // spans 3.75 to 4.75 and covers 0.75 of row 4: 255 * 0.75 gives 191, and the remaining quarter
    // in row 5 gives 64.
    TRasterBitmap B;
    Fill(B, 12, 12, 0);
    B.Line(2.0, 4.25, 8.0, 4.25, clWhite, ef16, 1.0); // rows 4 and 5: 3/4 and 1/4
    EXPECT_EQ(Px(B, 5, 4) & 0xFF, 191u);
    EXPECT_EQ(Px(B, 5, 5) & 0xFF, 64u);
    EXPECT_EQ(Px(B, 5, 3) & 0xFF, 0u);
    EXPECT_EQ(Px(B, 2, 4) & 0xFF, 96u) << "the flat end covers half the end pixel";
    EXPECT_EQ(Px(B, 9, 4) & 0xFF, 0u);
    Fill(B, 12, 12, 0);
    B.Line(6.0, -20.0, 6.0, 40.0, clWhite, ef16, 1.0); // whole column, clipped to the bitmap
    for (int Y = 0; Y < 12; ++Y)
        EXPECT_EQ(Px(B, 6, Y) & 0xFFFFFF, 0xFFFFFFu) << Y;
    EXPECT_EQ(Px(B, 5, 6) & 0xFFFFFF, 0u);
    EXPECT_EQ(Px(B, 7, 6) & 0xFFFFFF, 0u);
    Fill(B, 12, 12, 0);
    B.Line(6.5, 2.25, 6.5, 8.0, clWhite, ef16, 1.0); // columns 6 and 7 half each
    for (int X : {6, 7}) {
        EXPECT_EQ(Px(B, X, 2) & 0xFF, 32u) << "the cut top row: a quarter of a half";
        EXPECT_EQ(Px(B, X, 5) & 0xFF, 128u);
        EXPECT_EQ(Px(B, X, 8) & 0xFF, 64u) << "the flat end cuts the last row at its centre";
        EXPECT_EQ(Px(B, X, 9) & 0xFF, 0u);
    }
}

TEST(Draw, AntialiasedShapesStayNearTheirGeometry) {
    TRasterBitmap B;
    Fill(B, 12, 12, 0x00FFFFFF);
    B.Arrow(5.0, 5.0, 5.0, 5.0, 0, clBlack, ef16, 1.0);
    TRect R;
    // Stands for the background when the bounds of the drawing are taken, here and for the two
    // shapes below. Those bounds leave room for antialiased edges that spill into a neighbouring
    // pixel.
    B.TransparentColor = clWhite;
    B.GetDirtyImage(R);
    EXPECT_GE(R.Left, 3);
    EXPECT_LE(R.Right, 7);
    EXPECT_GE(R.Top, 3);
    EXPECT_LE(R.Bottom, 7);
    EXPECT_GT(CountDifferent(B, 0x00FFFFFF), 0) << "the tail square";

    Fill(B, 12, 12, 0x00FFFFFF);
    B.Line(1, 1, 10, 6, clBlack, ef16);
    B.GetDirtyImage(R);
    EXPECT_EQ(R.Left, 1);
    EXPECT_EQ(R.Right, 10);
    EXPECT_GE(R.Top, 0);
    EXPECT_LE(R.Bottom, 7);

    Fill(B, 12, 12, 0x00FFFFFF);
    B.Ellipse({2, 2}, {9, 9}, clBlack, ef16, 1);
    EXPECT_EQ(Px(B, 5, 5), 0x00FFFFFFu) << "an outline, not a disc";
    B.GetDirtyImage(R);
    EXPECT_TRUE(R.Left >= 1 && R.Left <= 2 && R.Top >= 1 && R.Top <= 2) << R.Left << "," << R.Top;
    EXPECT_TRUE(R.Right >= 9 && R.Right <= 10 && R.Bottom >= 9 && R.Bottom <= 10);
}

// Angles run clockwise from straight up with 1024 to the full turn. A thin hand of length 4
// includes its centre pixel, hence 5 pixels, from row 5 up to row 1.
TEST(Draw, ClockHands) {
    TRasterBitmap B;
    Fill(B, 11, 11, 0);
    B.DrawHand(5, 5, 0, 4, 1, clWhite, ef16);
    EXPECT_EQ(Mask(B, 0)[1], ".....#.....");
    EXPECT_EQ(Mask(B, 0)[5], ".....#.....");
    EXPECT_EQ(CountDifferent(B, 0), 5);
    Fill(B, 11, 11, 0);
    B.DrawHand(5, 5, 256, 4, 1, clWhite, ef16);
    EXPECT_EQ(Mask(B, 0)[5], ".....#####.") << "a quarter turn points right";
    Fill(B, 11, 11, 0);
    B.DrawHand(5, 5, 512, 5, 16, clWhite, ef16);
    EXPECT_EQ(Px(B, 5, 9) & 0xFFFFFF, 0xFFFFFFu) << "a filled hand pointing down";
    EXPECT_EQ(Px(B, 5, 1), 0u);
}

TEST(Draw, ScrollButtonFace) {
    TRasterBitmap B;
    for (int Orient = 0; Orient < 4; ++Orient) {
        Fill(B, 15, 15, 0);
        B.DrawArrow(0, 0, 14, 14, false, false, Orient, ef16);
        EXPECT_EQ(Px(B, 5, 1), 0xFFFFFFu) << "white frame";
        EXPECT_EQ(Px(B, 2, 2), 0xD6E6FFu) << "face fades from the light colour";
        // This is the same colour as the 0x4D6185 searched for below: here it is a TColor with red
        // in the low byte, there a pixel in store order.
        EXPECT_GT(B.BmpColorIn(0x85614D), 6) << Orient;
        // The tip is the chevron's outermost pixel in the pointing direction, on the middle.
        int TipX = -1, TipY = -1;
        // Orientations 0 to 3 point up, left, down and right. The comparison is strict, so among
        // equally far pixels the first one in scan order is kept as the tip.
        const auto Further = [Orient](int X, int Y, int TX, int TY) {
            switch (Orient) {
            case 0: return Y < TY;
            case 1: return X < TX;
            case 2: return Y > TY;
            default: return X > TX;
            }
        };
        for (int Y = 0; Y < 15; ++Y)
            for (int X = 0; X < 15; ++X)
                if ((Px(B, X, Y) & 0xFFFFFF) == 0x4D6185 && (TipX < 0 || Further(X, Y, TipX, TipY)))
                    TipX = X, TipY = Y;
        // The centre of 15 pixels is 7. A vertical arrow must have its tip in that column, a
        // horizontal one in that row.
        EXPECT_EQ(Orient % 2 == 0 ? TipX : TipY, 7) << "orientation " << Orient;
    }
    Fill(B, 15, 15, 0);
    B.DrawArrow(0, 0, 14, 14, true, true, 0, ef16);
    EXPECT_EQ(Px(B, 5, 1), 0xC0C0C0u) << "silver frame when down";
}

// Rows of pixels are blended in blocks of four: every partial blend, in every mode,
// over rows of every length up to a few blocks, gives exactly the one-pixel result.
TEST(Draw, RowBlendsEqualTheOnePixelBlend) {
    // A fixed seed gives the same pixels in each run, so a failure can be repeated.
    std::uint32_t Seed = 12345;
    auto Next = [&Seed] { return Seed = Seed * 1664525u + 1013904223u; };
    // 23 is five blocks of four and three left over, so the lengths 0 to 23 reach each possible
    // remainder, with and without full blocks before it.
    std::array<std::uint32_t, 23> Src{}, Dst{}, Got{};
    for (auto& P : Src) P = Next();
    for (auto& P : Dst) P = Next();
    // The effect is a template argument of the row functions, so the dispatcher turns the run-time
    // number into a type whose value is known at compile time. An ASSERT inside these lambdas
    // leaves only the lambda it stands in, not the whole test.
    for (int E = ef01; E < ef16; ++E)
        effects::DispatchEffect(TEffect(E), [&](auto Eff) {
            constexpr TEffect Ef = decltype(Eff)::value;
            auto Check = [&](auto Mode) {
                constexpr TCombine M = decltype(Mode)::value;
                for (std::size_t N = 0; N <= Got.size(); ++N) {
                    Got = Dst;
                    effects::Row<Ef, M>(Got.data(), Src.data(), N);
                    for (std::size_t I = 0; I < Got.size(); ++I) {
                        // Pixels from N on must still equal Dst, which catches a block loop that
                        // writes past the end of its row.
                        const std::uint32_t Want =
                            I < N ? effects::Combine<Ef, M>(Src[I], Dst[I]) : Dst[I];
                        ASSERT_EQ(Got[I], Want) << E << " " << N << " " << I;
                    }
                    Got = Dst;
                    effects::RowConst<Ef, M>(Got.data(), N, Src[0]);
                    for (std::size_t I = 0; I < N; ++I) {
                        const std::uint32_t Want = effects::Combine<Ef, M>(Src[0], Dst[I]);
                        ASSERT_EQ(Got[I], Want) << E << " " << N;
                    }
                }
            };
            Check(std::integral_constant<TCombine, TCombine::Pixel>{});
            Check(std::integral_constant<TCombine, TCombine::Bar>{});
            Check(std::integral_constant<TCombine, TCombine::Copy>{});
        });
}

#if defined(__x86_64__)
// What an AVX routine that returns without clearing leaves behind, as some of the
// painter's do. Written as plain assembly so that the compiler adds no clearing of its own.
void LeaveUpperHalvesInUse() {
    asm volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
}

// The processor's "in use" bits of the register state (XGETBV with ECX 1); bit 2 is the
// upper halves of the AVX registers.
std::uint32_t StateInUse() {
    std::uint32_t Low, High;
    asm volatile("xgetbv" : "=a"(Low), "=d"(High) : "c"(1));
    return Low;
}

// The row loops are SSE2 code, several times slower while the upper halves of the AVX
// registers hold data; every bulk drawing operation clears them first.
TEST(Draw, RowLoopsStartWithCleanUpperVectorHalves) {
    __builtin_cpu_init();
    unsigned A, B, C, D;
    // Bit 2 of EAX from this leaf says that XGETBV accepts ECX 1. Without that support the
    // instruction would fault, so the test is skipped before StateInUse is called.
    __asm__("cpuid" : "=a"(A), "=b"(B), "=c"(C), "=d"(D) : "a"(0xD), "c"(1));
    if (!__builtin_cpu_supports("avx") || !(A & 4))
        GTEST_SKIP() << "this processor cannot report the register state in use";
    TRasterBitmap Bmp;
    Fill(Bmp, 64, 8, 0);
    // This comes after Fill, directly before the drawing under test, so that earlier calls cannot
    // clear the registers. The assertion below proves that the state was dirty; without it the
    // last check could pass without showing anything.
    LeaveUpperHalvesInUse();
    ASSERT_NE(StateInUse() & 4, 0u);
    Bmp.Bar(0, 0, 63, 7, clWhite, ef08);
    EXPECT_EQ(StateInUse() & 4, 0u);
}
#endif

} // namespace
