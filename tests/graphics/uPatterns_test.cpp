/*
 * Pins down, pixel by pixel, how a raster bitmap fills itself with patterns and textures, resizes
 * and counts its colours. The tests build small bitmaps, run an operation and compare the result
 * with values worked out by hand; for resizing at odd sizes a slow area average supplies them
 * instead. Expected pixels are in store order with blue in the low byte, while colour arguments
 * have red there, so the two look reversed. Several tests go on using the same bitmap, so later
 * checks depend on the pixels and transparency that earlier steps left.
 */
#include "TestBitmaps.h"
#include "graphics/uRasterBitmap.h"
#include "services/uMsg.h"

#include <gtest/gtest.h>

namespace {

// The multiplication copies V into the three colour bytes and leaves the top byte 0, so Grey(170)
// is 0xAAAAAA. V must lie in 0..255, or it carries into the neighbouring channel.
constexpr std::uint32_t Grey(int V) {
    return std::uint32_t(V) * 0x010101u;
}

TEST(Patterns, SpectrumRunsRoundTheColourCircle) {
    TRasterBitmap B;
    // 1536 is 6 * 256, one column for each step of the circle. The cases are the starts of the six
    // sectors: blue, cyan, green, yellow, red and magenta.
    B.SetSize(1536, 2, clNone);
    B.GenerateRGB(gfSpecHorz, {}, ef16, nullptr);
    struct Case {
        int X;
        std::uint32_t Pixel; // store order: blue in the low byte
    } Cases[] = {{0, 0x0000FF},   {256, 0x00FFFF},  {512, 0x00FF00},
                 {768, 0xFFFF00}, {1024, 0xFF0000}, {1280, 0xFF00FF}};
    for (const Case& C : Cases) {
        EXPECT_EQ(Px(B, C.X, 0), C.Pixel) << C.X;
        EXPECT_EQ(Px(B, C.X, 1), C.Pixel) << C.X;
    }
    B.SetSize(3, 1536, clNone);
    B.GenerateRGB(gfSpecVert, {}, ef16, nullptr);
    EXPECT_EQ(Px(B, 2, 768), 0xFFFF00u);
}

TEST(Patterns, ExactGenerators) {
    TRasterBitmap B;
    B.SetSize(4, 3, clNone);
    B.GenerateRGB(gfLineHorz, {}, ef16, nullptr);
    // Byte 0 follows the rows' triangle, byte 1 the columns', byte 2 falls down the rows.
    EXPECT_EQ(Px(B, 0, 0), 0xAA0000u);
    // The triangles rise by 8 a pixel: column 1 and row 1 give 8, and column 3 gives 24 (0x18)
    // below. Byte 2 is 255 * (2 - Y) / 3, so 170, 85 and 0.
    EXPECT_EQ(Px(B, 1, 1), 0x550808u);
    EXPECT_EQ(Px(B, 3, 2), 0x001810u);

    // The colour has red in its low byte and the store has blue there, so the outer bytes change
    // places.
    B.GenerateRGB(gfNone, {0x123456}, ef16, nullptr);
    EXPECT_EQ(CountDifferent(B, 0x563412), 0);

    B.GenerateRGB(gfFadeIOH, {clWhite, clBlack}, ef16, nullptr);
    // (2*(H-1-Z)) * 255 div 2H: 170 at the top, 0 at the bottom.
    EXPECT_EQ(Px(B, 0, 0), Grey(170));
    EXPECT_EQ(Px(B, 3, 2), Grey(0));

    // In the formula below A is 2 * (W-1-X) and B is 2 * (H-1-Y). The first pixel gets 63 + 85 =
    // 148; at the last one A and B are 0, so both white parts count in full and their sum must be
    // clamped.
    B.GenerateRGB(gfFade2xx, {clBlack, clBlack, clWhite, clWhite}, ef16, nullptr);
    // (A*C1 + (2W - A)*C3) div 2W + (B*C0 + (2H - B)*C2) div 2H with A = 6, B = 4.
    EXPECT_EQ(Px(B, 0, 0), Grey(2 * 255 / 8 + 2 * 255 / 6));
    EXPECT_EQ(Px(B, 3, 2), Grey(255)) << "510 held to 255";
}

TEST(Patterns, FadesEndOnTheirColours) {
    TRasterBitmap B;
    B.SetSize(7, 5, clNone);
    // The first two colours fade across, the last two fade down, and the pixel is the mean of
    // both. At the top right the across part is 0 and the down part 255, hence 127.
    B.GenerateRGB(gfFade2x, {clWhite, clBlack, clWhite, clBlack}, ef16, nullptr);
    EXPECT_EQ(Px(B, 0, 0), Grey(255));
    EXPECT_EQ(Px(B, 6, 4), Grey(0));
    EXPECT_EQ(Px(B, 6, 0), Grey(127));
    // Dithering may move a value by one step either way from the exact fade.
    for (int X = 0; X < 7; ++X) {
        // Row 0 has the full 255 from the vertical fade. Dividing by 6, the width less one, puts
        // the end colour on the last column; X = 3 gives (127 + 255) / 2 = 191.
        int Exact = (255 * (6 - X) / 6 + 255) / 2;
        EXPECT_NEAR(int(Px(B, X, 0) & 0xFF), Exact, 1) << X;
    }
    // A vertical fade takes its colours from the third and fourth places; the first two are not
    // used here.
    B.GenerateRGB(gfFadeVert, {0, 0, clRed, clBlue}, ef16, nullptr);
    EXPECT_EQ(Px(B, 3, 0), 0xFF0000u);
    EXPECT_EQ(Px(B, 3, 4), 0x0000FFu);
}

TEST(Patterns, OnePixelWideFade) {
    TRasterBitmap B;
    // With one column the width less one is 0, so the fade across has no step to divide by and
    // must fall back to its first colour.
    B.SetSize(1, 6, clNone);
    B.GenerateRGB(gfFade2x, {0x404040, clWhite, clWhite, clWhite}, ef16, nullptr);
    EXPECT_EQ(CountDifferent(B, Grey((0x40 + 255) / 2)), 0) << "the column is C0 across";
}

TEST(Patterns, GradientSpansTheVisiblePart) {
    TRasterBitmap B;
    Fill(B, 20, 2, Grey(9));
    B.SetRect(0, 0, 9, 1);
    // The range asks for columns 0..19 but the window shows only 0..9. A fade over the whole range
    // would reach just about 120 at column 9.
    B.GenerateRGBEx(0, 0, 19, 1, gfFadeHorz, {clBlack, clWhite}, ef16, 0, nullptr);
    EXPECT_EQ(Px(B, 0, 0), Grey(0));
    EXPECT_EQ(Px(B, 9, 0), Grey(255)) << "the end colour falls on the window's edge";
    EXPECT_EQ(Px(B, 10, 0), Grey(9));
}

TEST(Patterns, OffsetShiftsThePattern) {
    TRasterBitmap A, B;
    A.SetSize(8, 4, clNone);
    B.SetSize(8, 4, clNone);
    A.GenerateRGBEx(0, 0, 7, 3, gfLineVert, {}, ef16, 0, nullptr);
    B.GenerateRGBEx(0, 0, 7, 3, gfLineVert, {}, ef16, 3, nullptr);
    // The offset moves both axes and wraps at the bitmap's size: pixel (6, 2) of B is pixel (1, 1)
    // of A.
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 8; ++X)
            EXPECT_EQ(Px(B, X, Y), Px(A, (X + 3) % 8, (Y + 3) % 4)) << X << "," << Y;
}

TEST(Patterns, InterruptStopsBetweenRows) {
    TRasterBitmap B;
    Fill(B, 3, 4, 0);
    std::vector<int> Progress;
    // The callback runs before a row is made and gets the finished share out of 1024. Returning
    // true on the third call, at 512, leaves the first two rows white and the other two as they
    // were.
    B.GenerateRGB(gfNone, {clWhite}, ef16, [&](int P) {
        Progress.push_back(P);
        return Progress.size() == 3;
    });
    EXPECT_EQ(Progress, (std::vector<int>{0, 256, 512}));
    EXPECT_EQ(Mask(B, 0), (std::vector<std::string>{"###", "###", "...", "..."}));
}

TEST(Patterns, EffectsAndHoles) {
    TRasterBitmap B;
    Fill(B, 3, 1, Grey(0));
    *B.GetPixelAddr(1, 0) = TRGBA::FromL(0x77FFFFFF);
    B.Transparent = true;
    B.TransparentColor = clWhite;
    // ef04 mixes in a quarter of the new colour: 255 / 4 = 63.75 becomes 64. The second pixel
    // matches the transparent colour in its low three bytes, so it is a hole and keeps even its
    // top byte.
    B.GenerateRGB(gfNone, {clWhite}, ef04, nullptr);
    EXPECT_EQ(Px(B, 0, 0), Grey(64)) << "blends round half up";
    EXPECT_EQ(Px(B, 1, 0), 0x77FFFFFFu);
    B.Transparent = false;
    // 64 and 255 average to 159.5, which gives 159 here, whereas the quarter blend rounds. The two
    // effects must not be expected to round alike.
    B.GenerateRGB(gfNone, {clWhite}, ef08, nullptr);
    EXPECT_EQ(Px(B, 0, 0), Grey((64 + 255) / 2)) << "half and half truncates";
}

TEST(Patterns, FormBackground) {
    TRasterBitmap B;
    B.SetSize(9, 7, clNone);
    B.FormBitmap(clBtnFace);
    // The system colour is resolved to real channels before the lighter and darker edge shades are
    // derived from it.
    const TColor Face = ColorToRGB(clBtnFace);
    EXPECT_EQ(Px(B, 0, 0), B.ColorToRGBStack(LighterColor(Face)));
    EXPECT_EQ(Px(B, 8, 6), B.ColorToRGBStack(DarkerColor(Face)));
}

TEST(Patterns, TexturesTileFromTheCorner) {
    TRasterBitmap Tile, B;
    Tile.SetSize(2, 2, clNone);
    *Tile.GetPixelAddr(0, 0) = TRGBA::FromL(1);
    *Tile.GetPixelAddr(1, 0) = TRGBA::FromL(2);
    *Tile.GetPixelAddr(0, 1) = TRGBA::FromL(3);
    *Tile.GetPixelAddr(1, 1) = TRGBA::FromL(4);
    Fill(B, 5, 5, 0);
    B.SetRect(0, 0, 4, 4);
    // The range includes both corners and only limits what is painted. The tile stays aligned to
    // (0, 0), so (1, 1) shows tile pixel (1, 1), which is 4; tiling from the range's own corner
    // would give 1.
    TRect Range{1, 1, 3, 3};
    B.Texture(&Tile, Range, ef16);
    EXPECT_EQ(B.CutWindow(), (TRect{0, 0, 4, 4})) << "restored";
    EXPECT_EQ(Px(B, 1, 1), 4u);
    EXPECT_EQ(Px(B, 2, 2), 1u);
    EXPECT_EQ(Px(B, 3, 2), 2u);
    EXPECT_EQ(Px(B, 0, 0), 0u);
    EXPECT_EQ(Px(B, 4, 4), 0u);
    B.Texture(&Tile, ef16);
    EXPECT_EQ(Px(B, 4, 4), 1u);
}

TEST(Patterns, ResizeAveragesAreas) {
    TRasterBitmap S, D;
    S.SetSize(4, 4, clNone);
    const std::uint32_t Values[4][4] = {
        {0, 40, 100, 100}, {80, 120, 100, 100}, {1, 2, 7, 7}, {3, 4, 7, 8}};
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X)
            *S.GetPixelAddr(X, Y) = TRGBA::FromL(Grey(int(Values[Y][X])));
    D.Resize(2, 2, &S, nullptr);
    ASSERT_EQ(D.Width(), 2);
    EXPECT_EQ(Px(D, 0, 0), Grey(60));
    EXPECT_EQ(Px(D, 1, 0), Grey(100));
    EXPECT_EQ(Px(D, 0, 1), Grey(3)) << "2.5 rounds away from zero";
    EXPECT_EQ(Px(D, 1, 1), Grey(7)) << "7.25 rounds down";

    // Two of a block's four pixels are holes: the result is a hole.
    *S.GetPixelAddr(2, 2) = TRGBA::FromL(0xFFFFFF);
    *S.GetPixelAddr(3, 3) = TRGBA::FromL(0xFFFFFF);
    *S.GetPixelAddr(0, 0) = TRGBA::FromL(0xFFFFFF);
    // A target pixel becomes a hole once holes cover half its area. The bottom right block has two
    // of four; the top left has one, so it stays a colour, with the hole's white averaged in.
    S.Transparent = true;
    S.TransparentColor = clWhite;
    D.Resize(2, 2, &S, nullptr);
    EXPECT_EQ(Px(D, 1, 1), 0xFFFFFFu);
    EXPECT_EQ(Px(D, 0, 0), Grey(124)) << "holes still count in colour: 495 / 4";
    EXPECT_TRUE(D.Transparent);
    EXPECT_EQ(D.TransparentColor, clWhite);
}

TEST(Patterns, ResizeOnTheCommonGrid) {
    TRasterBitmap S, D;
    Fill(S, 3, 1, 0);
    *S.GetPixelAddr(1, 0) = TRGBA::FromL(Grey(255));
    // On a grid of 6 units a source pixel is 2 wide and a target pixel 3, so each target takes 2
    // units of black and 1 of white: 255 / 3 = 85.
    D.Resize(2, 1, &S, nullptr);
    EXPECT_EQ(Px(D, 0, 0), Grey(85));
    EXPECT_EQ(Px(D, 1, 0), Grey(85));

    Fill(S, 2, 1, Grey(0));
    *S.GetPixelAddr(1, 0) = TRGBA::FromL(Grey(1));
    D.Resize(1, 1, &S, nullptr);
    EXPECT_EQ(Px(D, 0, 0), Grey(1));

    *S.GetPixelAddr(1, 0) = TRGBA::FromL(Grey(200));
    D.Resize(3, 2, &S, nullptr);
    // Mask marks pixels equal to the given colour with a dot. The middle column takes half of each
    // source pixel, (0 + 200) / 2 = 100, while the outer ones lie within a single source pixel.
    EXPECT_EQ(Mask(D, Grey(100)), (std::vector<std::string>{"#.#", "#.#"}));
    EXPECT_EQ(Px(D, 2, 1), Grey(200));

    // In place, larger.
    S.Resize(4, 1, nullptr, nullptr);
    EXPECT_EQ(S.Width(), 4);
    EXPECT_EQ(Px(S, 1, 0), Grey(0));
    EXPECT_EQ(Px(S, 2, 0), Grey(200));
}

// Area averaging straight from its definition, for comparison on odd sizes.
void ReferenceResize(const TRasterBitmap& S, int NewX, int NewY, TRasterBitmap& D) {
    D.SetSize(NewX, NewY, clNone);
    // Scaling source pixels by the new size and target pixels by the old one makes all edges whole
    // numbers. A target pixel then measures W by H units, so its weights add up to Area.
    const std::int64_t W = S.Width(), H = S.Height(), Area = W * H;
    const std::uint32_t Hole = S.ColorToRGBStack(S.TransparentColor);
    auto Overlap = [](std::int64_t A1, std::int64_t A2, std::int64_t B1, std::int64_t B2) {
        return std::max<std::int64_t>(0, std::min(A2, B2) - std::max(A1, B1));
    };
    for (int J = 0; J < NewY; ++J)
        for (int I = 0; I < NewX; ++I) {
            std::int64_t Sum[3] = {0, 0, 0}, Holes = 0;
            for (int Y = 0; Y < H; ++Y)
                for (int X = 0; X < W; ++X) {
                    // The shared width times the shared height; it is 0 when the pixels do not
                    // meet, since Overlap never goes negative.
                    std::int64_t Wt = Overlap(X * NewX, (X + 1) * NewX, I * W, (I + 1) * W) *
                                      Overlap(Y * NewY, (Y + 1) * NewY, J * H, (J + 1) * H);
                    std::uint32_t V = Px(S, X, Y);
                    for (int K = 0; K < 3; ++K)
                        Sum[K] += Wt * ((V >> (8 * K)) & 0xFF);
                    if (S.Transparent && (V & 0xFFFFFF) == Hole) Holes += Wt;
                }
            std::uint32_t V = 0;
            // Adding half the area before dividing rounds halves up. Only three channels are
            // gathered, so the top byte of the result is 0.
            for (int K = 0; K < 3; ++K)
                V |= std::uint32_t((Sum[K] + Area / 2) / Area) << (8 * K);
            // The integer division lowers the threshold for odd areas: 31 of 63 units are enough.
            // The hole replaces a colour already computed.
            if (S.Transparent && Holes >= Area / 2) V = Hole;
            *D.GetPixelAddr(I, J) = TRGBA::FromL(V);
        }
}

TEST(Patterns, ResizeMatchesTheDefinition) {
    struct Case {
        int W, H, NewX, NewY;
        bool Holes;
    } Cases[] = {{37, 23, 20, 30, false},
                 {16, 8, 15, 7, false},
                 {9, 7, 2, 3, false},
                 {5, 4, 13, 11, false},
                 {37, 23, 20, 30, true},
                 {6, 6, 4, 4, true},
                 {300, 3, 7, 2, false},
                 {32, 16, 30, 15, false},
                 {2, 2, 3, 3, false},
                 {8, 4, 4, 2, false},
                 {4, 4, 7, 5, false},
                 // Large enough to be made in bands on several threads.
                 {13, 7, 520, 510, false},
                 {13, 7, 520, 510, true}};
    // A fixed seed keeps the pictures the same on every run, so a mismatch can be repeated.
    std::uint32_t Seed = 12345;
    for (const Case& C : Cases) {
        TRasterBitmap S, D;
        S.SetSize(C.W, C.H, clNone);
        for (int Y = 0; Y < C.H; ++Y)
            for (int X = 0; X < C.W; ++X) {
                Seed = Seed * 1103515245u + 12345u;
                std::uint32_t V = (Seed >> 8) & 0xFFFFFF;
                // The top three bits are all 0 in about one step of eight, which scatters white
                // holes over the picture.
                if (C.Holes && (Seed >> 29) == 0) V = 0xFFFFFF;
                *S.GetPixelAddr(X, Y) = TRGBA::FromL(V);
            }
        S.Transparent = C.Holes;
        S.TransparentColor = clWhite;
        D.Resize(C.NewX, C.NewY, &S, nullptr);
        TRasterBitmap R;
        ReferenceResize(S, C.NewX, C.NewY, R);
        int Differences = 0;
        for (int Y = 0; Y < C.NewY; ++Y)
            for (int X = 0; X < C.NewX; ++X)
                Differences += Px(D, X, Y) != Px(R, X, Y);
        EXPECT_EQ(Differences, 0) << C.W << "x" << C.H << " to " << C.NewX << "x" << C.NewY;
    }
    // The largest sums: white stays white where the weights of a pixel add up to 256.
    TRasterBitmap S, D;
    Fill(S, 32, 16, 0xFFFFFFFF);
    D.Resize(30, 15, &S, nullptr);
    // The source's top byte was 0xFF, and the resized pixels must have 0 there.
    EXPECT_EQ(CountDifferent(D, 0x00FFFFFF), 0);
}

// A new size beyond the picture limit takes no memory: the picture goes with a message,
// whether it is made from another bitmap or in place.
TEST(Patterns, ResizeBeyondThePictureLimit) {
    TRecordingPresenter Presenter;
    // Declared after the presenter, so it is destroyed first and never outlives the object it
    // refers to.
    TScopedPresenter Scope(Presenter);
    TRasterBitmap S, D;
    Fill(S, 4, 4, 7);
    D.Resize(65535, 65535, &S, nullptr);
    EXPECT_TRUE(D.Empty());
    S.Resize(65535, 5000, nullptr, nullptr);
    EXPECT_TRUE(S.Empty());
    ASSERT_EQ(Presenter.Messages.size(), 2u);
    EXPECT_EQ(ReplaceParams(Presenter.Messages[0].Text, Presenter.Messages[0].Param),
              u"Picture is too large. in class 'TRasterBitmap'");
}

TEST(Patterns, ResizeSpecialCases) {
    TRasterBitmap B;
    Fill(B, 3, 3, 7);
    // The small window serves as a witness: it must survive a resize that has nothing to do.
    B.SetRect(1, 1, 1, 1);
    B.Resize(3, 3, nullptr, nullptr);
    EXPECT_EQ(B.CutWindow(), (TRect{1, 1, 1, 1})) << "same size, itself: nothing";
    // A zero dimension is ignored and the old picture stays.
    B.Resize(0, 5, nullptr, nullptr);
    EXPECT_EQ(B.Width(), 3);

    TRasterBitmap Empty;
    // An empty source still sets the new size.
    B.Resize(2, 5, &Empty, nullptr);
    EXPECT_EQ(B.Width(), 2);
    EXPECT_EQ(B.Height(), 5);

    TRasterBitmap S;
    Fill(S, 2, 5, 9);
    S.Transparent = true;
    B.Resize(2, 5, &S, nullptr);
    EXPECT_EQ(Px(B, 1, 4), 9u) << "same size: a copy";
    EXPECT_TRUE(B.Transparent);

    std::vector<int> Progress;
    Fill(S, 4, 4, Grey(50));
    Fill(B, 2, 2, 0);
    // Two rows report 0 and 512. Stopping at 512 leaves the second row with its old pixels, as the
    // bitmap already has the target size.
    B.Resize(2, 2, &S, [&](int P) {
        Progress.push_back(P);
        return P > 0;
    });
    EXPECT_EQ(Progress, (std::vector<int>{0, 512}));
    EXPECT_EQ(Px(B, 0, 0), Grey(50));
    EXPECT_EQ(Px(B, 0, 1), 0u) << "rows after the stop are not made";
}

TEST(Patterns, ColourCounts) {
    TRasterBitmap B;
    Fill(B, 4, 4, 0);
    *B.GetPixelAddr(2, 2) = TRGBA::FromL(5);
    EXPECT_EQ(B.ColorCount(16), 2);
    EXPECT_EQ(B.ColorCount(1), 2);
    // Counting stops at the first colour past the limit, so the answer is at most the limit plus
    // one. A result above the limit means "too many", not the true number.
    EXPECT_EQ(B.ColorCount(0), 1);

    B.SetSize(5, 4, clNone);
    for (int I = 0; I < 20; ++I)
        *B.GetPixelAddr(I % 5, I / 5) = TRGBA::FromL(std::uint32_t(I * 77));
    EXPECT_EQ(B.ColorCount(16), 17);
    EXPECT_EQ(B.ColorCount(20), 20);

    // Past 1024 colours the count moves to the direct table.
    B.SetSize(100, 20, clNone);
    for (int I = 0; I < 2000; ++I)
        *B.GetPixelAddr(I % 100, I / 100) = TRGBA::FromL(std::uint32_t(I * 4099));
    // The factor 4099 keeps all 2000 values distinct and within 24 bits. The three limits cover a
    // full count, a stop after the change of method and a stop before it.
    EXPECT_EQ(B.ColorCount(5000), 2000);
    EXPECT_EQ(B.ColorCount(1500), 1501);
    EXPECT_EQ(B.ColorCount(1000), 1001);
}

} // namespace
